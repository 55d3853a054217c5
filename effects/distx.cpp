// distx.cpp -- horizontal sine wave.
#include "effects/distx.h"

#include <new>

#include "core/sine.h"
#include "core/wrap.h"
#include "image/img.h"

namespace {
// This module reports nothing at all: failures only return 0 or false.

// The phase is masked into the table so that a wave given a longer period
// still reads a sine; with the usual period of 1024 the mask changes nothing.
int32_t shiftOf(const DISTX *distortion, int32_t phase) {
    return wrapMul(SINE_table[phase & SINE_mask], distortion->amplitude) >> 16;
}
}  // namespace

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
    // Each draw restarts along the wave, so the picture depends on its base alone.
    CURSORX_setOffset(&distortion->wave, 0);
    const IMG *source = distortion->source;
    for (int32_t row = 0; row < source->height; ++row) {
        const int32_t phase = CURSORX_advance(&distortion->wave);
        const int32_t shift = wrapAdd(shiftOf(distortion, phase), distortion->x);
        const int32_t target = wrapAdd(row, distortion->y);
        // Rows that miss the destination are left out, as the row copy would refuse them.
        if (target < 0 || target >= destination->height) continue;
        IMG_blitRowWrap(distortion->source, destination, row, target, shift);
    }
    return true;
}

int32_t DISTX_step(DISTX *distortion) {
    if (!distortion) return 0;
    return CURSORX_step(&distortion->wave);
}
