// previewparent_win32.cpp -- the preview's parent on Windows.
#include "tests/e2e/previewparent.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Registers a class, derives the outer size from the wanted client size and creates the window;
// messages are left to the calling thread to pump.
uint64_t PREVIEWPARENT_make(int32_t width, int32_t height) {
    WNDCLASSW type{};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));  // not the preview's black
    type.lpszClassName = L"saverparent";
    // The class stays registered, so a second call in the same process fails here and returns 0.
    if (!RegisterClassW(&type)) return 0;
    RECT outer{0, 0, width, height};
    // Adding the frame and caption moves left and top below zero, hence the differences taken
    // below.
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    // WS_CLIPCHILDREN keeps the white background from being painted over the preview's child.
    HWND parent = CreateWindowW(L"saverparent", L"saver parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                40, 40, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                type.hInstance, nullptr);
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(parent));
}
