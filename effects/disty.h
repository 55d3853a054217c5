// disty.h -- vertical sine wave: every column of a source image is copied into
// a destination shifted down by a sine of its phase, each column one wave
// increment further along than the one to its left; stepping moves the wave.
#pragma once
#include <cstdint>

#include "effects/cursorx.h"

struct IMG;

struct DISTY {
    int32_t  x;          // added to every destination column
    int32_t  y;          // added to every shift
    int32_t  reserved;
    CURSORX  wave;       // phase counter; its period is one sine table
    int32_t  amplitude;  // twice the swing in pixels: shift = (sine * amplitude) >> 16
    IMG     *source;     // image whose columns are copied; not owned
};

DISTY  *DISTY_new();  // wave period 1024, speed 1, increment 16; amplitude 16
void    DISTY_delete(DISTY **distortion);  // not called by the show
// Copies every column of source into destination, shifted with wrap-around;
// zero source pixels are skipped. False for a missing record or image.
bool    DISTY_draw(DISTY *distortion, IMG *destination);
int32_t DISTY_step(DISTY *distortion);  // CURSORX_step of the wave
