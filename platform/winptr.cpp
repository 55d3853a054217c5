// winptr.cpp -- pointer position in screen and window coordinates.
#include "platform/winptr.h"

#include "core/wrap.h"
#include "platform/host.h"
#include "platform/windpy.h"

#include <cstdio>
#include <new>

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("WINPTR error\n", stdout); }

WINPTR *current = nullptr;  // the one record of the process
}  // namespace

WINPTR *WINPTR_new() {
    if (!WINDPY_hasWindow) { report(); return nullptr; }
    if (!current) {
        current = new (std::nothrow) WINPTR{};
        if (!current) { report(); return nullptr; }
    }
    HOST_showCursor(false);
    return current;
}

void WINPTR_delete(WINPTR **pointer) {
    if (!pointer || !*pointer) { report(); return; }
    if (*pointer == current) current = nullptr;
    delete *pointer;
    *pointer = nullptr;
    HOST_showCursor(true);
}

void WINPTR_read(WINPTR *pointer) {
    if (!pointer) { report(); return; }
    int32_t screenX = 0, screenY = 0;
    if (!HOST_pointerPosition(&screenX, &screenY)) return;
    pointer->screenX = screenX;
    pointer->screenY = screenY;
    int32_t borderWidth = 0, borderHeight = 0;
    HOST_borderSize(&borderWidth, &borderHeight);
    HOST_RECT outer{}, client{};
    HOST_windowRect(&outer);
    HOST_clientRect(&client);
    // Assumes the client area starts one border width right of the outer left
    // edge and ends one border height above the outer bottom edge. The sums
    // wrap as 32-bit registers would, so no pointer position can overflow.
    pointer->windowX = wrapSub(screenX, wrapAdd(outer.left, borderWidth));
    pointer->windowY = wrapSub(screenY, wrapSub(wrapSub(outer.bottom, borderHeight), client.bottom));
}
