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
constexpr double  DESKTOP_VOLUME_MIN = -60.0;  // dB
constexpr double  DESKTOP_VOLUME_MAX = 24.0;

struct DESKTOP_OPTIONS {
    int32_t         scale;       // 1..DESKTOP_SCALE_MAX: a window of N x N pixel blocks; or DESKTOP_SCALE_AUTO
    bool            fullscreen;  // start in fullscreen (F11 and Alt+Enter toggle it)
    bool            mute;        // open no sound device; sound calls succeed silently
    const uint32_t *icon;        // iconWidth x iconHeight pixels 0x00RRGGBB, top row first; copied; null: none
    int32_t         iconWidth;
    int32_t         iconHeight;
    // Playback gain in dB, DESKTOP_VOLUME_MIN..MAX, through a limiter that
    // keeps the true peak under -1 dBFS (core/limiter.h); 0: the show's own
    // samples, untouched.
    double          volumeDb;
};

// Takes the options for the window the show will open. Called by main before
// the show starts; false (nothing changed) for a scale out of range or a bad
// icon, or once the window exists.
bool DESKTOP_configure(const DESKTOP_OPTIONS *options);
