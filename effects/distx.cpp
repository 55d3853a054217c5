// distx.cpp -- horizontal sine wave.
#include "effects/distx.h"

#include <new>

#include "core/sine.h"
#include "core/wrap.h"
#include "image/img.h"

// This module reports nothing at all: failures only return 0 or false.

DISTX *DISTX_new() {
    DISTX *distortion = new (std::nothrow) DISTX{};
    if (!distortion) return nullptr;
    distortion->wave.period = SINE_size;
    distortion->wave.speed = 1;
    distortion->wave.increment = 16;
    distortion->amplitude = 16;
    return distortion;
}

void DISTX_delete(DISTX **distortion) {
    if (!distortion) return;
    delete *distortion;
    *distortion = nullptr;
}

bool DISTX_draw(DISTX *distortion, IMG *destination) {
    if (!distortion || !destination || !destination->pixels || !distortion->source ||
        !distortion->source->pixels)
        return false;
    const IMG *source = distortion->source;
    const int32_t down = distortion->y;
    cursorx_detail::sweep(&distortion->wave, source->height, distortion->amplitude, distortion->x,
                          [&](int32_t row, int32_t shift) {
        // Rows that miss the destination are left out, as the row copy would refuse them.
        const int32_t target = wrapAdd(row, down);
        if (target >= 0 && target < destination->height)
            IMG_blitRowWrap(source, destination, row, target, shift);
    });
    return true;
}

int32_t DISTX_step(DISTX *distortion) {
    if (!distortion) return 0;
    return CURSORX_step(&distortion->wave);
}
