// mouse.cpp -- the cursor picture drawn at the pointer's window position.
#include "platform/mouse.h"

#include "image/img.h"
#include "platform/windpy.h"
#include "platform/winptr.h"

#include <cstdio>
#include <new>

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("MOUSE error\n", stdout); }
}  // namespace

// The record starts with pointer, picture and target null, so MOUSE_update and MOUSE_draw do
// nothing useful until the caller has set them.
MOUSE *MOUSE_new() {
    if (!WINDPY_hasWindow) { report(); return nullptr; }
    MOUSE *mouse = new (std::nothrow) MOUSE{};
    if (!mouse) report();
    return mouse;
}

void MOUSE_delete(MOUSE **mouse) {
    if (!mouse || !*mouse) { report(); return; }
    // Must come before the delete below, since the picture is reached through the record.
    IMG_delete(&(*mouse)->picture);
    delete *mouse;
    *mouse = nullptr;
}

void MOUSE_update(MOUSE *mouse) {
    if (!mouse || !mouse->pointer) { report(); return; }
    mouse->screenX = mouse->pointer->screenX;
    mouse->screenY = mouse->pointer->screenY;
    // MOUSE_draw reads these copies, not the pointer record, so without a fresh update it draws at
    // the previous position.
    mouse->windowX = mouse->pointer->windowX;
    mouse->windowY = mouse->pointer->windowY;
}

void MOUSE_draw(MOUSE *mouse) {
    if (!mouse || !mouse->picture || !mouse->target) { report(); return; }
    // No hot spot offset: at windowX 100, a picture 32 wide spans columns 100 to 131.
    IMG_blit(mouse->picture, mouse->target, 0, 0, mouse->windowX, mouse->windowY,
             mouse->picture->width, mouse->picture->height);
}
