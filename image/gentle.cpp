// gentle.cpp -- the jump test on cells of the picture and the easing on its bytes.
#include "image/gentle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "image/img.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() {
    if (kReport) std::fputs("GENTLE error\n", stdout);
}

// At 30 frames per second each shown frame goes an eighth of the way: a
// change reaches two thirds of its size in about a quarter of a second.
constexpr double kShareAt30 = 1.0 / 8.0;

// One channel a share of the way from `from` towards `to`, at least one step
// while they differ, so that the easing always arrives.
uint32_t toward(uint32_t from, uint32_t to, int32_t step) {
    const int32_t d = static_cast<int32_t>(to) - static_cast<int32_t>(from);
    int32_t move = (d * step) / 256;
    if (move == 0 && d != 0) move = d > 0 ? 1 : -1;
    return static_cast<uint32_t>(static_cast<int32_t>(from) + move);
}

// True when cells of more than a GENTLE_calmDivisor'th of the picture change
// their light by GENTLE_jump or more from `before` to `after`: the light of
// each cell, as flashcheck sees it, so that thin lines moving over a dark
// ground jump in no cell and a large ball in many.
bool largeJump(GENTLE *gentle, const uint32_t *after, const uint32_t *before) {
    int64_t *__restrict change = gentle->cells.data();
    std::fill(gentle->cells.begin(), gentle->cells.end(), 0);
    const int32_t w = gentle->shown->width, h = gentle->shown->height;
    const int32_t cw = gentle->grid.width, ch = gentle->grid.height, columns = gentle->grid.columns;
    for (int32_t y = 0; y < h; ++y) {
        int64_t *row = change + static_cast<int64_t>(y / ch) * columns;
        for (int32_t x = 0; x < w; ++x) {
            const int64_t i = int64_t{y} * w + x;
            row[x / cw] += FLASH_luminance16(&gentle->curve, after[i]) - FLASH_luminance16(&gentle->curve, before[i]);
        }
    }
    int64_t jumps = 0;  // pixels of the cells that jump
    for (size_t c = 0; c < gentle->cells.size(); ++c)
        if (std::abs(change[c]) >= int64_t{GENTLE_jump} * gentle->grid.area[c]) jumps += gentle->grid.area[c];
    return jumps * GENTLE_calmDivisor > int64_t{w} * h;
}
}  // namespace

int32_t GENTLE_step(int32_t rate) {
    if (rate <= 0) return 256;
    return static_cast<int32_t>(std::lround(256.0 * (1.0 - std::pow(1.0 - kShareAt30, 30.0 / rate))));
}

GENTLE *GENTLE_new(int32_t width, int32_t height) {
    GENTLE *gentle = new (std::nothrow) GENTLE{};
    if (!gentle || width <= 0 || height <= 0) {
        delete gentle;
        report();
        return nullptr;
    }
    gentle->shown = IMG_new();
    gentle->drawn = IMG_new();
    if (!gentle->shown || !gentle->drawn || !IMG_setSize(gentle->shown, width, height) ||
        !IMG_setSize(gentle->drawn, width, height)) {
        IMG_delete(&gentle->shown);
        IMG_delete(&gentle->drawn);
        delete gentle;
        report();
        return nullptr;
    }
    FLASH_makeCurve(&gentle->curve);
    FLASH_makeCells(width, height, &gentle->grid);
    gentle->cells.assign(gentle->grid.area.size(), 0);
    return gentle;
}

void GENTLE_delete(GENTLE **gentle) {
    if (!gentle || !*gentle) return;
    IMG_delete(&(*gentle)->shown);
    IMG_delete(&(*gentle)->drawn);
    delete *gentle;
    *gentle = nullptr;
}

void GENTLE_reset(GENTLE *gentle) {
    if (gentle) gentle->primed = false;
}

const IMG *GENTLE_ease(GENTLE *gentle, const IMG *drawn, int32_t rate) {
    if (!gentle || !gentle->shown || !gentle->drawn || !drawn || !drawn->pixels ||
        drawn->width != gentle->shown->width || drawn->height != gentle->shown->height) {
        report();
        return drawn;
    }
    if (!gentle->primed) {
        IMG_copy(drawn, gentle->shown);
        IMG_copy(drawn, gentle->drawn);
        gentle->primed = true;
        gentle->easing = false;
        gentle->calmFrames = 0;
        return drawn;
    }
    const bool drawnJumps = largeJump(gentle, drawn->pixels, gentle->drawn->pixels);
    IMG_copy(drawn, gentle->drawn);
    gentle->calmFrames = drawnJumps ? 0 : gentle->calmFrames + 1;
    // Out of the easing, the shown frame is the last drawn one: only a jump of
    // the drawn frames starts it. In it, the easing ends where it has arrived,
    // or once the drawn frames have been calm for half a second (a moving
    // picture, never quite caught up with, is then shown as it is).
    const bool arrived = gentle->easing ? !largeJump(gentle, drawn->pixels, gentle->shown->pixels) : !drawnJumps;
    if (arrived || gentle->calmFrames >= std::max(1, rate / 2)) {
        gentle->easing = false;
        IMG_copy(drawn, gentle->shown);
        return drawn;
    }
    gentle->easing = true;
    uint32_t *__restrict shown = gentle->shown->pixels;
    const uint32_t *__restrict from = drawn->pixels;
    const int64_t n = int64_t{drawn->width} * drawn->height;
    const int32_t step = GENTLE_step(rate);
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t s = shown[i], d = from[i];
        shown[i] = toward(s >> 16 & 0xFF, d >> 16 & 0xFF, step) << 16 | toward(s >> 8 & 0xFF, d >> 8 & 0xFF, step) << 8 |
                   toward(s & 0xFF, d & 0xFF, step);
    }
    return gentle->shown;
}
