// winkbd.h -- the keyboard: turns the last key press the window procedure saw
// into the character the key handler reads.
#pragma once
#include <cstdint>

struct WINKBD {
    uint8_t *keyBuffer;  // 8 bytes, owned; byte 0 is the last character (0 when none)
};

// Low 8 bits of the last key-down's virtual-key code, 0 when none is pending.
// Set by the window procedure, cleared by WINKBD_poll.
extern uint8_t WINKBD_pendingKey;

WINKBD *WINKBD_new();                   // one record per process: later calls return the same one
void    WINKBD_delete(WINKBD **keyboard);  // not called by the show
int32_t WINKBD_poll(WINKBD *keyboard);  // the pending key's character (0..255), or 0
