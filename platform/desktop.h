// desktop.h -- what the desktop backends (SDL2 on Linux, Win32 on Windows)
// offer beyond host.h: how large the picture is shown, fullscreen, no sound
// device, and the window icon. The program's command line sets it once, before
// the show starts; without a call the show is one 256x256 window, as
// everywhere else. The show itself never sees any of it: the backend reports
// an unscaled window and pointer.
#pragma once
#include <cstdint>

constexpr int32_t DESKTOP_SCALE_AUTO = 0;  // the largest scale that fits about 80% of the screen
constexpr int32_t DESKTOP_SCALE_MAX  = 8;

struct DESKTOP_OPTIONS {
    int32_t         scale;       // 1..DESKTOP_SCALE_MAX: a window of N x N pixel blocks; or DESKTOP_SCALE_AUTO
    bool            fullscreen;  // start in fullscreen (F11 and Alt+Enter toggle it)
    bool            mute;        // open no sound device; sound calls succeed silently
    const uint32_t *icon;        // iconWidth x iconHeight pixels 0x00RRGGBB, top row first; copied; null: none
    int32_t         iconWidth;
    int32_t         iconHeight;
    const char     *keys;        // the show's keys, a line each, key and effect split by a tab; copied; null: none.
                                 // Where a start has no console (Windows), F1 shows them.
};

// Takes the options for the window the show will open. Called by main before
// the show starts; false (nothing changed) for a scale out of range or a bad
// icon, or once the window exists.
bool DESKTOP_configure(const DESKTOP_OPTIONS *options);

// The scale of --scale auto: the largest whose picture of pictureSide pixels
// fits about 80% of the screen's smaller side; 1 to DESKTOP_SCALE_MAX.
// The backends call it when they make the window, and the Windows one again
// when the window moves to a monitor of another DPI.
int32_t DESKTOP_autoScale(int32_t pictureSide, int32_t screenWidth, int32_t screenHeight);

// The scale a window gets for --scale asked (1 to DESKTOP_SCALE_MAX): asked,
// or the largest below it whose window (the picture's pictureWidth x
// pictureHeight pixels times the scale, plus frameWidth x frameHeight of
// frame) fits on the screen; at least 1. When it is not asked, note (of
// noteSize bytes) gets the one line that says so, else "". Fullscreen takes
// no part in it: it always shows the picture as large as it fits.
int32_t DESKTOP_fitScale(int32_t asked, int32_t pictureWidth, int32_t pictureHeight, int32_t frameWidth,
                         int32_t frameHeight, int32_t screenWidth, int32_t screenHeight, char *note,
                         int32_t noteSize);
