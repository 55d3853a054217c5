// The Windows host's driver of the contract test, under Wine on an X server of
// its own (wine_contract.sh starts both): the user's keys and drags are
// messages to the window, the pointer is the system's cursor, and what the
// window shows is read back from its device context.
#include "tests/platform/contract.h"

#include <windows.h>

namespace {

HWND window() { return FindWindowW(L"PLOVDEMO", nullptr); }

// Device pixels per client pixel: the window may show the picture scaled.
int32_t scale(HWND w) {
    RECT client{};
    if (!GetClientRect(w, &client) || client.right < 256) return 1;
    return client.right / 256;
}

void reset() {}

UINT virtualKey(int32_t key) {
    if (key == CONTRACT_keyF1) return VK_F1;
    if (key == 27) return VK_ESCAPE;
    if (key >= 'a' && key <= 'z') return static_cast<UINT>(key - 'a' + 'A');
    return static_cast<UINT>(key);  // digits and space are their own virtual keys
}

// A key press as the system posts it: repeat count 1, not held before.
bool press(int32_t key) {
    HWND w = window();
    return w && PostMessageW(w, WM_KEYDOWN, virtualKey(key), 1);
}

bool drag() {
    HWND w = window();
    return w && SetWindowPos(w, nullptr, 5, 7, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool point(int32_t x, int32_t y) {
    HWND w = window();
    if (!w) return false;
    const int32_t s = scale(w);
    POINT at{x * s, y * s};
    return ClientToScreen(w, &at) && SetCursorPos(at.x, at.y);
}

bool shown(int32_t x, int32_t y, uint32_t *pixel) {
    HWND w = window();
    HDC dc = w ? GetDC(w) : nullptr;
    if (!dc) return false;
    const int32_t s = scale(w);
    const COLORREF read = GetPixel(dc, x * s, y * s);
    ReleaseDC(w, dc);
    if (read == CLR_INVALID) return false;
    *pixel = uint32_t{GetRValue(read)} << 16 | uint32_t{GetGValue(read)} << 8 | GetBValue(read);
    return true;
}

constexpr CONTRACT_DRIVER kDriver{"win32", reset, press, drag, point, shown};

}  // namespace

const CONTRACT_DRIVER *CONTRACT_driver() { return &kDriver; }
