// disty.cpp -- vertical sine wave.
#include "effects/disty.h"

#include <new>

#include "core/sine.h"
#include "core/wrap.h"
#include "image/img.h"

// This module reports nothing at all: failures only return 0 or false.

DISTY *DISTY_new() {
    DISTY *distortion = new (std::nothrow) DISTY{};
    if (!distortion) return nullptr;
    distortion->wave.period = SINE_size;
    distortion->wave.speed = 1;
    distortion->wave.increment = 16;
    distortion->amplitude = 16;
    return distortion;
}

void DISTY_delete(DISTY **distortion) {
    if (!distortion) return;
    delete *distortion;
    *distortion = nullptr;
}

bool DISTY_draw(DISTY *distortion, IMG *destination) {
    if (!distortion || !destination || !destination->pixels || !distortion->source ||
        !distortion->source->pixels)
        return false;
    const IMG *source = distortion->source;
    const int32_t right = distortion->x;
    // Columns that land in the destination come in one unbroken run (the
    // target is the column moved by a fixed amount); they are handed on in
    // pieces with their shifts, so that the copy can go row by row.
    constexpr int32_t kPiece = 64;
    int32_t shifts[kPiece];
    int32_t pieceColumn = 0, pieceTarget = 0, pieceCount = 0;
    auto flush = [&] {
        IMG_blitColumnsWrap(source, destination, pieceColumn, pieceTarget, pieceCount, shifts);
        pieceCount = 0;
    };
    cursorx_detail::sweep(&distortion->wave, source->width, distortion->amplitude, distortion->y,
                          [&](int32_t column, int32_t shift) {
        // Columns that miss the destination are left out, as the column copy would refuse them.
        const int32_t target = wrapAdd(column, right);
        if (target < 0 || target >= destination->width) return;
        if (pieceCount == kPiece || (pieceCount > 0 && (column != pieceColumn + pieceCount ||
                                                        target != pieceTarget + pieceCount)))
            flush();
        if (pieceCount == 0) {
            pieceColumn = column;
            pieceTarget = target;
        }
        shifts[pieceCount++] = shift;
    });
    if (pieceCount > 0) flush();
    return true;
}

int32_t DISTY_step(DISTY *distortion) {
    if (!distortion) return 0;
    return CURSORX_step(&distortion->wave);
}
