// windpy.h -- the display: the one window, kept at a client area of the
// record's size in the middle of the screen, and the present, which hands the
// host the 32-bit IMG itself (HOST_FRAME); the host converts it once into the
// form it shows or records (bitmap.h).
#pragma once
#include <cstdint>

struct IMG;

struct WINDPY {
    int32_t width;   // client width, pixels
    int32_t height;  // client height, pixels
};

// Shared with WINMAIN and WINPTR: there is only ever one window.
extern bool    WINDPY_hasWindow;  // the window has been created
extern WINDPY *WINDPY_current;  // the record WINDPY_new made; the only one accepted

// The client area's side: the window is made at this square size, snaps back
// to it, and the show's full-screen images have it.
constexpr int32_t WINDPY_clientSize = 256;

WINDPY *WINDPY_new();                          // creates the window at the client size; null when memory runs out
void    WINDPY_delete(WINDPY **display);       // not called by the show; only the current record; forgets the window
void    WINDPY_setSize(WINDPY *display, int32_t width, int32_t height);  // creates if needed, fits, centres
void    WINDPY_present(WINDPY *display, const IMG *image);  // image must have the record's size
// WINDPY_present, then every pixel of the image set to color (IMG_clear), in
// one pass: the host clears each row as soon as it has taken it. A refused
// present still clears.
void    WINDPY_presentAndClear(WINDPY *display, IMG *image, uint32_t color);

// The conversion of the bitmap handoff (BITMAP_fromPixels): 0x00RRGGBB
// pixels, top row first, into rows of width*3 bytes (blue, green, red), bottom
// row first. Exposed for the tests and the benchmark; bits must hold
// width*height*3 bytes.
void WINDPY_convert(const uint32_t *pixels, int32_t width, int32_t height, uint8_t *bits);
