// desktop.h -- what the desktop backends (SDL2 on Linux, Win32 on Windows)
// offer beyond host.h: how large the picture is shown, fullscreen, no sound
// device, the window icon, another program's window to draw into. The
// program's command line sets it once, before the show starts; without a
// call the show is one 256x256 window, as everywhere else. The show itself
// never sees any of it: the backend reports an unscaled window and pointer.
#pragma once
#include <cstdint>

constexpr int32_t DESKTOP_SCALE_AUTO = 0;  // the largest scale that fits about 80% of the screen
constexpr int32_t DESKTOP_SCALE_MAX  = 8;
constexpr double  DESKTOP_VOLUME_MIN = -60.0;  // dB
constexpr double  DESKTOP_VOLUME_MAX = 24.0;

struct DESKTOP_OPTIONS {
    int32_t         scale;       // 1..DESKTOP_SCALE_MAX: a window of N x N pixel blocks; or DESKTOP_SCALE_AUTO
    bool            fullscreen;  // start in fullscreen (F11 and Alt+Enter toggle it)
    bool            mute;        // open no sound device; sound calls succeed silently
    const uint32_t *icon;        // iconWidth x iconHeight pixels 0x00RRGGBB, top row first; copied; null: none
    int32_t         iconWidth;
    int32_t         iconHeight;
    uint64_t        window;      // an X window of another program to draw into (a screensaver's); 0: a window of our own
    bool            root;        // draw into the screen's root window (with window 0)
    // Playback gain in dB, DESKTOP_VOLUME_MIN..MAX, through a limiter that
    // keeps the true peak under -1 dBFS (core/limiter.h); 0: the show's own
    // samples, untouched.
    double          volumeDb;
    const char     *keys;        // the show's keys, a line each, key and effect split by a tab; copied; null: none.
                                 // Where a start has no console (Windows), F1 shows them.
    // Windows' screensaver (plovdemo.scr, platform/saver.h): SAVER_SHOW covers
    // every monitor and ends on input, SAVER_PREVIEW draws into a child of
    // saverWindow; 0: the show's own window. Another backend takes only 0.
    int32_t         saver;
    uint64_t        saverWindow;  // with SAVER_PREVIEW: the parent, an HWND as a number
};

// A window id as a screensaver daemon writes it: decimal or 0x hex digits,
// nothing else, 1 to 0xFFFFFFFF (an X id has 32 bits). False for anything else.
constexpr bool DESKTOP_windowId(const char *text, uint64_t *id) {
    if (!text || !id || !*text) return false;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *digit = hex ? text + 2 : text;
    if (!*digit) return false;
    uint64_t value = 0;
    for (; *digit; ++digit) {
        const char c = *digit;
        const int v = c >= '0' && c <= '9' ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) return false;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(v);
        if (value > 0xFFFFFFFFu) return false;
    }
    if (value == 0) return false;
    *id = value;
    return true;
}

// Where a picture goes in an area of another program's window or a screen:
// as large as whole blocks of pixels fit, or, in an area smaller than the
// picture, at the largest exact fraction of its size that fits (each shown
// pixel one shrink x shrink block of the picture; the picture's last
// width % shrink columns and height % shrink rows are left out), centred.
struct DESKTOP_FIT {
    int32_t scale;   // area pixels per picture pixel; 1 when shrunk
    int32_t shrink;  // picture pixels per area pixel; 1 when scaled
    int32_t x, y;    // the picture's top-left corner in the area
    int32_t width, height;
};
constexpr DESKTOP_FIT DESKTOP_fit(int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth, int32_t pictureHeight) {
    const int32_t w = areaWidth > 1 ? areaWidth : 1, h = areaHeight > 1 ? areaHeight : 1;
    const int32_t pw = pictureWidth > 1 ? pictureWidth : 1, ph = pictureHeight > 1 ? pictureHeight : 1;
    const int32_t scale = w / pw < h / ph ? w / pw : h / ph;
    if (scale >= 1) return {scale, 1, (w - pw * scale) / 2, (h - ph * scale) / 2, pw * scale, ph * scale};
    // pictureWidth / k fits in w once k > pictureWidth / (w + 1).
    const int32_t byWidth = pw / (w + 1) + 1, byHeight = ph / (h + 1) + 1;
    const int32_t shrink = byWidth > byHeight ? byWidth : byHeight;
    return {1, shrink, (w - pw / shrink) / 2, (h - ph / shrink) / 2, pw / shrink, ph / shrink};
}

// plovdemo --install-saver (add) and --uninstall-saver: the show put into
// or taken out of the current user's list of screensavers, where the
// desktop keeps one per user (XScreenSaver's ~/.xscreensaver; saverlist.h).
// One line says what it did, on standard output, or why it cannot, on
// standard error. The program's exit status: 0 when done or when there was
// nothing to do, 1 when it cannot, 2 where the desktop has no such list.
int32_t DESKTOP_saverList(bool add);

// Takes the options for the window the show will open. Called by main before
// the show starts; false (nothing changed) for a scale out of range or a bad
// icon, or once the window exists, and, after one line on standard error,
// for another program's window that the display does not have.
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
