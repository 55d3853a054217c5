// distx.h -- horizontal sine wave: every row of a source image is copied into
// a destination shifted sideways by a sine of its phase, each row one wave
// increment further along than the one above; stepping moves the wave.
#pragma once
#include <cstdint>

#include "effects/cursorx.h"

struct IMG;

struct DISTX {
    int32_t  x;          // added to every shift
    int32_t  y;          // added to every destination row
    int32_t  reserved;
    CURSORX  wave;       // phase counter; its period is one sine table
    int32_t  amplitude;  // twice the swing in pixels: shift = (sine * amplitude) >> 16
    IMG     *source;     // image whose rows are copied; not owned
};

DISTX  *DISTX_new();  // wave period 1024, speed 1, increment 16; amplitude 16
void    DISTX_delete(DISTX **distortion);  // not called by the show
// Copies every row of source into destination, shifted with wrap-around;
// zero source pixels are skipped. False for a missing record or image.
bool    DISTX_draw(DISTX *distortion, IMG *destination);
int32_t DISTX_step(DISTX *distortion);  // CURSORX_step of the wave
