// saver.h -- what only the screensaver (plovdemo.scr) has on Windows: the
// input that ends its show, and its settings, kept in the registry under
// HKCU\Software\PLOVDEMO and changed in a small dialog of their own.
#pragma once
#include <cstdint>

constexpr int32_t SAVERWIN_SLACK = 4;  // pixels the pointer may drift (a bumped desk) before the show ends

struct SAVERWIN_INPUT {
    bool    seen;  // the pointer's first position is known
    int32_t x, y;  // that position, in the show window's client pixels
};

// Called by the window procedure with each message of the show's window
// (a WM_ code, and the pointer's client position for a mouse message): true
// for a key, a click, or a move of more than SAVERWIN_SLACK from the first.
bool SAVERWIN_ends(SAVERWIN_INPUT *input, uint32_t message, int32_t x, int32_t y);

struct SAVERWIN_SETTINGS {
    bool    sound;  // play the music (off by default: the desktop's sound may be in use)
    int32_t rate;   // frames per second, 30 or 60
};

// The saved settings, or the defaults (no sound, 30) where none are saved.
SAVERWIN_SETTINGS SAVERWIN_load();

// Writes both values; false when the registry refuses.
bool SAVERWIN_save(const SAVERWIN_SETTINGS *settings);

// The settings dialog, owned by the window owner names (an HWND as a number;
// 0: none). Saves on OK. 0 when saved or cancelled, 1 when it cannot be shown
// or saved, after a line on standard error.
int32_t SAVERWIN_dialog(uint64_t owner);
