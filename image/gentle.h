// gentle.h -- the gentle mode's easing of what is shown: once a large part of
// the drawn picture jumps in brightness from one frame to the next, each shown
// frame moves only part of the way from the last one towards the drawn one, so
// that fast large flashes melt into slower swells, until it has arrived or the
// drawn frames have been calm for half a second; while nothing large jumps,
// the drawn frame is shown exactly as it is. It reads the drawn frame
// and never changes it: only what is shown differs.
#pragma once
#include <cstdint>
#include <vector>

#include "image/flash.h"

struct IMG;

struct GENTLE {
    IMG        *shown;       // the last frame shown, owned; the eased picture while easing
    IMG        *drawn;       // the last frame drawn, owned
    bool        primed;      // shown and drawn hold a frame
    bool        easing;      // the last frame shown was eased
    int32_t     calmFrames;  // drawn frames since the drawn picture last jumped
    FLASH_CURVE curve;
    // The jump is judged per cell of the picture, as image/flash.h averages it.
    FLASH_CELLS grid;
    std::vector<int64_t> cells;     // per cell, the drawn frame's luminance less the shown one's, summed
};

// A jump is a change of at least GENTLE_jump 65536ths (0.1) in a cell's mean
// relative luminance; cells of more than a GENTLE_calmDivisor'th of the
// picture jumping start (and keep) the easing.
constexpr int32_t GENTLE_jump = 6554;
constexpr int64_t GENTLE_calmDivisor = 10;

GENTLE *GENTLE_new(int32_t width, int32_t height);  // null on a bad size or without memory
void    GENTLE_delete(GENTLE **gentle);
// Forgets the last frame: the next is shown as drawn (the mode was just turned on).
void    GENTLE_reset(GENTLE *gentle);
// The picture to show for `drawn` at `rate` frames per second: drawn itself,
// or the record's own eased picture; drawn when the sizes differ or on a bad
// argument. The easing takes the same share of the way per second at any rate.
const IMG *GENTLE_ease(GENTLE *gentle, const IMG *drawn, int32_t rate);
// The share of the way, in 256ths, that a frame at `rate` frames per second moves.
int32_t GENTLE_step(int32_t rate);
