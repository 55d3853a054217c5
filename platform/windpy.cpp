// windpy.cpp -- the one window, fitted and centred, and the present.
#include "platform/windpy.h"

#include "image/img.h"
#include "platform/bitmap.h"
#include "platform/host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

bool    WINDPY_hasWindow = false;
WINDPY *WINDPY_current = nullptr;

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("WINDPY error\n", stdout); }

constexpr char kTitle[] = "PLOVDEMO";

bool ready = false;  // the last setSize made or placed the window: presents of its size go out

bool presentable(const WINDPY *display, const IMG *image) {
    return display && display == WINDPY_current && image && image->pixels && ready &&
           image->width == display->width && image->height == display->height;
}
}  // namespace

void WINDPY_convert(const uint32_t *pixels, int32_t width, int32_t height, uint8_t *bits) {
    BITMAP_fromPixels(pixels, width, height, bits);
}

WINDPY *WINDPY_new() {
    WINDPY_hasWindow = false;
    WINDPY *display = new (std::nothrow) WINDPY{};
    if (!display) { report(); return nullptr; }
    WINDPY_current = display;
    WINDPY_setSize(display, WINDPY_clientSize, WINDPY_clientSize);
    return display;
}

void WINDPY_delete(WINDPY **display) {
    if (!display || !*display || *display != WINDPY_current) { report(); return; }
    WINDPY_hasWindow = false;
    WINDPY_current = nullptr;
    ready = false;
    delete *display;
    *display = nullptr;
}

void WINDPY_setSize(WINDPY *display, int32_t width, int32_t height) {
    if (!display || display != WINDPY_current || width < 0 || height < 0) { report(); return; }
    display->width = width;
    display->height = height;
    // Presents go out only once the window has the stored size: a failure
    // below leaves none going out.
    ready = false;
    if (!WINDPY_hasWindow) {
        if (!HOST_createWindow(kTitle, 0, 0, width, height)) { report(); return; }
        WINDPY_hasWindow = true;
    }
    HOST_RECT outer{}, client{};
    if (!HOST_windowRect(&outer) || !HOST_clientRect(&client)) { report(); return; }
    int32_t extraWidth = (outer.right - outer.left) - client.right;
    int32_t extraHeight = (outer.bottom - outer.top) - client.bottom;
    int32_t outerWidth = width + extraWidth;
    int32_t outerHeight = height + extraHeight;
    int32_t screenWidth = 0, screenHeight = 0;
    HOST_screenSize(&screenWidth, &screenHeight);
    HOST_moveWindow((screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2, outerWidth, outerHeight);
    HOST_showWindow();
    ready = true;
}

void WINDPY_present(WINDPY *display, const IMG *image) {
    if (!presentable(display, image)) {
        report();
        return;
    }
    // Nothing is cleared, so the host writes nothing through the pointer.
    const HOST_FRAME frame{image->pixels, display->width, display->height, false, 0};
    HOST_present(&frame);
}

void WINDPY_presentAndClear(WINDPY *display, IMG *image, uint32_t color) {
    if (!presentable(display, image)) {
        report();
        IMG_clear(image, color);
        return;
    }
    // The host clears each row as it takes it, while the row is in the
    // nearest caches; a host that took nothing cleared nothing.
    const HOST_FRAME frame{image->pixels, display->width, display->height, true, color};
    if (!HOST_present(&frame)) IMG_clear(image, color);
}
