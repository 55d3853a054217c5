// saverparent.cpp -- stands in for Windows' screensaver settings dialog:
// makes a window whose client area is the dialog's 152x112 preview, runs
// "SCR /p HWND" in it, waits until the preview's child shows the picture at
// visibly over its whole client area, destroys the window,
// and waits for the preview to end. Prints "ok: LINE" per step; status 0
// when the preview ended with status 0, 1 at the first failure.
//
// usage: saverparent.exe PLOVDEMO.SCR
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 152, kHeight = 112;  // Windows' own preview
constexpr DWORD kPatienceMillis = 60000;

int fail(const char *what) {
    std::printf("FAIL: %s\n", what);
    std::fflush(stdout);
    return 1;
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The preview's child of the parent: ours, visible, over the whole client
// area. Wine shows no GDI drawing of another process's child window (the
// screen keeps the parent's white there), so the picture itself is read back
// where the host probe draws the preview into a parent of its own
// (winesaver.sh's previewpixels).
bool previewShown(HWND parent) {
    HWND child = FindWindowExW(parent, nullptr, L"PLOVDEMO", nullptr);
    RECT area{};
    return child && IsWindowVisible(child) && GetClientRect(child, &area) && area.right == kWidth &&
           area.bottom == kHeight;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) return fail("usage: saverparent.exe PLOVDEMO.SCR");
    WNDCLASSW type{};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));  // not the preview's black
    type.lpszClassName = L"saverparent";
    if (!RegisterClassW(&type)) return fail("no window class");
    RECT outer{0, 0, kWidth, kHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND parent = CreateWindowW(L"saverparent", L"saver parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                40, 40, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                type.hInstance, nullptr);
    if (!parent) return fail("no parent window");
    pump();

    std::string line = std::string("\"") + argv[1] + "\" /p " +
                       std::to_string(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(parent)));
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return fail("the preview does not start");

    // Until the child shows the picture, or the preview ends first.
    const ULONGLONG since = GetTickCount64();
    bool shown = false;
    while (!shown && GetTickCount64() - since < kPatienceMillis) {
        if (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0)
            return fail("the preview ended before it drew");
        pump();
        shown = previewShown(parent);
    }
    if (!shown) return fail("no visible preview over the parent's client area");
    std::printf("ok: the preview fills its 152x112 parent\n");

    DestroyWindow(parent);
    pump();
    if (WaitForSingleObject(process.hProcess, kPatienceMillis) != WAIT_OBJECT_0)
        return fail("the preview goes on without its parent");
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    if (status != 0) return fail("the preview ended with a status other than 0");
    std::printf("ok: the preview ends with status 0 when its parent goes\n");
    return 0;
}
