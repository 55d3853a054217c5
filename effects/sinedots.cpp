// sinedots.cpp -- the additive sine-dot chain.
#include "effects/sinedots.h"

#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/random.h"
#include "core/sine.h"
#include "core/wrap.h"
#include "image/img.h"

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

// Per channel min(p + c, 255) with a top byte of 0, as the colour helpers
// compute it; one unsigned saturating byte add where the processor has it.
inline uint32_t addSaturated(uint32_t pixel, uint32_t color) {
#if defined(__SSE2__)
    const __m128i sum = _mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int32_t>(pixel)),
                                      _mm_cvtsi32_si128(static_cast<int32_t>(color)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sum)) & 0xFFFFFF;
#else
    uint32_t result = 0;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        const uint32_t sum = (pixel >> shift & 0xFF) + (color >> shift & 0xFF);
        result |= (sum > 0xFF ? 0xFF : sum) << shift;
    }
    return result;
#endif
}

// Walks the chain of dots and hands every position inside the image to plot,
// which gets the pixel's address. Each wave's products amplitude x sine are
// tabled once per draw, which leaves three loads and two adds per coordinate.
// The running phases are masked rather than reduced: for phases within one
// period (and any start phase, which the mask brings into the table) that is
// the same remainder.
template <typename Plot>
bool walk(SINEDOTS *dots, IMG *image, Plot plot) {
    if (!dots || !image || !image->pixels || dots->count <= 0) return false;
    const int32_t width = image->width;
    const int32_t height = image->height;
    dots->width = width;
    dots->height = height;
    dots->depth = image->depth;
    setAmplitudes(dots, width, height);

    // Products and sums wrap at 32 bits as the formula's 32-bit arithmetic
    // does; only images wider than about 65000 pixels ever reach that.
    uint32_t products[6][1024];  // wave 1, 2, 3 on x, then on y
    for (int32_t k = 0; k < 6; ++k) {
        const uint32_t amplitude = static_cast<uint32_t>(k < 3 ? dots->amplitudes[k].x : dots->amplitudes[k - 3].y);
        for (int32_t p = 0; p < 1024; ++p) products[k][p] = amplitude * static_cast<uint32_t>(SINE_table[p]);
    }
    const uint32_t *t1x = products[0], *t2x = products[1], *t3x = products[2];
    const uint32_t *t1y = products[3], *t2y = products[4], *t3y = products[5];

    const uint32_t mask = static_cast<uint32_t>(SINE_mask);
    uint32_t p1x = static_cast<uint32_t>(dots->phases[0].x) & mask;
    uint32_t p2x = static_cast<uint32_t>(dots->phases[1].x) & mask;
    uint32_t p3x = static_cast<uint32_t>(dots->phases[2].x) & mask;
    uint32_t p1y = static_cast<uint32_t>(dots->phases[0].y) & mask;
    uint32_t p2y = static_cast<uint32_t>(dots->phases[1].y) & mask;
    uint32_t p3y = static_cast<uint32_t>(dots->phases[2].y) & mask;
    const uint32_t s1x = static_cast<uint32_t>(dots->steps[0].x), s1y = static_cast<uint32_t>(dots->steps[0].y);
    const uint32_t s2x = static_cast<uint32_t>(dots->steps[1].x), s2y = static_cast<uint32_t>(dots->steps[1].y);
    const uint32_t s3x = static_cast<uint32_t>(dots->steps[2].x), s3y = static_cast<uint32_t>(dots->steps[2].y);
    const uint32_t centreX = static_cast<uint32_t>(width >> 1);
    const uint32_t centreY = static_cast<uint32_t>(height >> 1);
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    uint32_t *pixels = image->pixels;

    for (int32_t dot = dots->count; dot > 0; --dot) {
        const uint32_t sumX = t1x[p1x] + t2x[p2x] + t3x[p3x];
        const uint32_t sumY = t1y[p1y] + t2y[p2y] + t3y[p3y];
        const uint32_t px = centreX + static_cast<uint32_t>(static_cast<int32_t>(sumX) >> 16);
        const uint32_t py = centreY + static_cast<uint32_t>(static_cast<int32_t>(sumY) >> 16);
        if (px < w && py < h) plot(pixels + static_cast<size_t>(py) * w + px);
        p1x = (p1x + s1x) & mask;
        p2x = (p2x + s2x) & mask;
        p3x = (p3x + s3x) & mask;
        p1y = (p1y + s1y) & mask;
        p2y = (p2y + s2y) & mask;
        p3y = (p3y + s3y) & mask;
    }
    return true;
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

bool SINEDOTS_draw(SINEDOTS *dots, IMG *image) {
    if (!dots) return false;
    const uint32_t color = dots->color;
    return walk(dots, image, [=](uint32_t *pixel) { *pixel = addSaturated(*pixel, color); });
}

bool SINEDOTS_drawPlain(SINEDOTS *dots, IMG *image) {
    if (!dots) return false;
    const uint32_t color = dots->color;
    return walk(dots, image, [=](uint32_t *pixel) { *pixel = color; });
}
