// sinedots.cpp -- the additive sine-dot chain.
#include "effects/sinedots.h"

#include <cstdint>
#include <new>

#include "core/fastpath.h"
#include "core/random.h"
#include "core/sine.h"
#include "core/wrap.h"
#include "image/img.h"
#include "image/rgb888.h"

namespace {
// This module reports nothing at all: failures only return false.

void setAmplitudes(SINEDOTS *dots, int32_t width, int32_t height) {
    for (int32_t wave = 0; wave < 3; ++wave) {
        dots->amplitudes[wave].x = width >> (wave + 1);
        dots->amplitudes[wave].y = height >> (wave + 1);
    }
}

int32_t wrapPhase(int32_t phase, int32_t amount) {
    const int32_t sum = wrapAdd(phase, amount) % 1024;
    return sum < 0 ? sum + 1024 : sum;
}

// The sum of `times` copies of the colour, each channel saturated at 255.
uint32_t timesSaturated(uint32_t color, int32_t times) {
    uint32_t result = 0;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        const uint64_t sum = uint64_t{color >> shift & 0xFF} * static_cast<uint64_t>(times);
        result |= static_cast<uint32_t>(sum > 0xFF ? 0xFF : sum) << shift;
    }
    return result;
}

// Every running phase advances by a whole number per dot and is taken modulo
// 1024, so dot n + 1024 lands where dot n did: the chain is one period of at
// most kPeriod dots, repeated.
constexpr int32_t kPeriod = 1024;
constexpr uint32_t kOutside = UINT32_MAX;
constexpr int32_t kAhead = 16;  // dots between a pixel's prefetch and its addition

// Sets the size fields and amplitudes from the image, and stores for each dot
// of the first period (or of count, if shorter) the index of its pixel, or
// kOutside. Returns the number of dots stored, 0 on a bad argument.
int32_t walkPeriod(SINEDOTS *dots, IMG *image, uint32_t *offsets) {
    if (!dots || !image || !image->pixels || dots->count <= 0) return 0;
    const int32_t width = image->width;
    const int32_t height = image->height;
    dots->width = width;
    dots->height = height;
    dots->depth = image->depth;
    setAmplitudes(dots, width, height);

    // Products and sums wrap at 32 bits as the formula's 32-bit arithmetic
    // does; only images wider than about 65000 pixels ever reach that. The
    // running phases are masked rather than reduced: for phases within one
    // period (and any start phase, which the mask brings into the table) that
    // is the same remainder.
    const int16_t *sine = SINE_table;
    const uint32_t mask = static_cast<uint32_t>(SINE_mask);
    uint32_t phaseX[3], phaseY[3], stepX[3], stepY[3], amplitudeX[3], amplitudeY[3];
    for (int32_t k = 0; k < 3; ++k) {
        phaseX[k] = static_cast<uint32_t>(dots->phases[k].x) & mask;
        phaseY[k] = static_cast<uint32_t>(dots->phases[k].y) & mask;
        stepX[k] = static_cast<uint32_t>(dots->steps[k].x);
        stepY[k] = static_cast<uint32_t>(dots->steps[k].y);
        amplitudeX[k] = static_cast<uint32_t>(dots->amplitudes[k].x);
        amplitudeY[k] = static_cast<uint32_t>(dots->amplitudes[k].y);
    }
    const uint32_t centreX = static_cast<uint32_t>(width >> 1);
    const uint32_t centreY = static_cast<uint32_t>(height >> 1);
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    const int32_t stored = dots->count < kPeriod ? dots->count : kPeriod;
    for (int32_t dot = 0; dot < stored; ++dot) {
        uint32_t sumX = 0, sumY = 0;
        for (int32_t k = 0; k < 3; ++k) {
            sumX += amplitudeX[k] * static_cast<uint32_t>(sine[phaseX[k]]);
            sumY += amplitudeY[k] * static_cast<uint32_t>(sine[phaseY[k]]);
            phaseX[k] = (phaseX[k] + stepX[k]) & mask;
            phaseY[k] = (phaseY[k] + stepY[k]) & mask;
        }
        const uint32_t px = centreX + static_cast<uint32_t>(static_cast<int32_t>(sumX) >> 16);
        const uint32_t py = centreY + static_cast<uint32_t>(static_cast<int32_t>(sumY) >> 16);
        offsets[dot] = px < w && py < h ? py * w + px : kOutside;
    }
    return stored;
}
}  // namespace

SINEDOTS *SINEDOTS_new() {
    SINEDOTS *dots = new (std::nothrow) SINEDOTS{};
    if (!dots) return nullptr;
    dots->width = dots->height = dots->depth = 256;
    SINEDOTS_setCount(dots, 16);
    dots->color = 0xFF0000;
    SINEDOTS_randomize(dots);
    return dots;
}

void SINEDOTS_delete(SINEDOTS **dots) {
    if (!dots) return;
    delete *dots;
    *dots = nullptr;
}

bool SINEDOTS_setCount(SINEDOTS *dots, int32_t count) {
    if (!dots || count <= 0) return false;
    dots->count = count;
    return true;
}

bool SINEDOTS_randomize(SINEDOTS *dots) {
    if (!dots) return false;
    // The generator is shared and seeded once: each statement below is one
    // draw, and their order decides every figure of the show.
    struct WaveRule { int32_t speedModulus, stepX, stepY, amplitude; };
    constexpr WaveRule kWaves[3] = {
        {12, 5, 6, 128},
        {10, 6, 7, 64},
        {8, 7, 8, 32},
    };
    for (int32_t wave = 0; wave < 3; ++wave) {
        const WaveRule &rule = kWaves[wave];
        dots->phases[wave].x = RANDOM_rand15() % 1024;
        dots->phases[wave].y = RANDOM_rand15() % 1024;
        dots->speeds[wave].x = RANDOM_rand15() % rule.speedModulus + 1;
        dots->speeds[wave].y = RANDOM_rand15() % rule.speedModulus + 1;
        dots->steps[wave].x = RANDOM_rand15() % 16 + rule.stepX;
        dots->steps[wave].y = RANDOM_rand15() % 16 + rule.stepY;
        dots->amplitudes[wave].x = rule.amplitude;
        dots->amplitudes[wave].y = rule.amplitude;
    }
    return true;
}

bool SINEDOTS_step(SINEDOTS *dots) {
    if (!dots) return false;
    for (int32_t wave = 0; wave < 3; ++wave) {
        dots->phases[wave].x = wrapPhase(dots->phases[wave].x, dots->speeds[wave].x);
        dots->phases[wave].y = wrapPhase(dots->phases[wave].y, dots->speeds[wave].y);
    }
    return true;
}

// Saturating additions of one colour commute, and k of them give
// min(p + k x c, 255) per channel. So each dot of the period is added once,
// with the colour times the number of dots of the chain that land on it:
// count / 1024, plus one for the first count % 1024. The picture is the one
// that adding the dots one by one would give.
bool SINEDOTS_draw(SINEDOTS *dots, IMG *image) {
    uint32_t offsets[kPeriod];
    const int32_t stored = walkPeriod(dots, image, offsets);
    if (stored == 0) return false;
    const int32_t rounds = dots->count / kPeriod, extra = dots->count % kPeriod;
    const uint32_t once = timesSaturated(dots->color, rounds + 1);
    const uint32_t fewer = timesSaturated(dots->color, rounds);
    uint32_t *pixels = image->pixels;
    for (int32_t dot = 0; dot < stored; ++dot) {
#if FASTPATH_ON
        // The dots land all over the picture, which is seldom still in the
        // nearest caches after the frame's idle time: each pixel is asked for
        // well before it is added to.
        if (dot + kAhead < stored && offsets[dot + kAhead] != kOutside)
            __builtin_prefetch(pixels + offsets[dot + kAhead], 1);
#endif
        const uint32_t offset = offsets[dot];
        if (offset != kOutside) pixels[offset] = RGB888_add(pixels[offset], dot < extra ? once : fewer);
    }
    return true;
}

bool SINEDOTS_drawPlain(SINEDOTS *dots, IMG *image) {
    uint32_t offsets[kPeriod];
    const int32_t stored = walkPeriod(dots, image, offsets);
    if (stored == 0) return false;
    const uint32_t color = dots->color;
    uint32_t *pixels = image->pixels;
    for (int32_t dot = 0; dot < stored; ++dot)
        if (offsets[dot] != kOutside) pixels[offsets[dot]] = color;
    return true;
}
