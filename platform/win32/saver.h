// saver.h -- what only the screensaver (plovdemo.scr) has on Windows: its
// settings, kept in the registry under HKCU\Software\PLOVDEMO and changed in
// a small dialog of their own.
#pragma once
#include <cstdint>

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
