// ball3d.cpp -- the shaded ball.
#include "effects/ball3d.h"

#include <cstdio>
#include <new>

#include "core/random.h"
#include "core/sine.h"
#include "core/wrap.h"
#include "image/img.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("BALL3D error\n", stdout); }

constexpr int32_t kSteps = 512;  // half a turn of latitudes, and of longitudes

// Shades one latitude ring: for each longitude j its column offset px and the
// colour of its point. Every product is the 32-bit product of the shading rule
// (wrapped, as a 32-bit register would), so any radius and light stay defined.
// Kept free of branches and calls so that the compiler can vectorise it.
void shadeRing(int32_t ringRadius, int32_t lightedHeight, int32_t lightX, int32_t lightZ, uint32_t color,
               int32_t *__restrict columns, uint32_t *__restrict colors) {
    const int16_t *sine = SINE_table;
    const uint32_t a = static_cast<uint32_t>(ringRadius);
    const uint32_t red = color >> 16 & 0xFF, green = color >> 8 & 0xFF, blue = color & 0xFF;
    for (int32_t j = 0; j < kSteps; ++j) {
        // j + 256 stays below 768, so neither index needs the mask.
        const int32_t px = static_cast<int32_t>(static_cast<uint32_t>(sine[j + 256]) * a) >> 15;
        const int32_t pz = static_cast<int32_t>(static_cast<uint32_t>(sine[j]) * a) >> 15;
        const uint32_t dot = static_cast<uint32_t>(px) * static_cast<uint32_t>(lightX) +
                             static_cast<uint32_t>(lightedHeight) +
                             static_cast<uint32_t>(pz) * static_cast<uint32_t>(lightZ);
        const int32_t d = static_cast<int32_t>(dot) / 9;  // truncating
        // |d| < 2^28, so the negation cannot overflow. The grey word's bytes
        // overlap for |d| > 255: that spill is part of the look.
        const uint32_t u = static_cast<uint32_t>(d < 0 ? -d : d);
        const uint32_t grey = u << 16 | u << 8 | u;
        const uint32_t gr = grey >> 16 & 0xFF, gg = grey >> 8 & 0xFF, gb = grey & 0xFF;
        const uint32_t addR = red + gr > 0xFF ? 0xFF : red + gr;
        const uint32_t addG = green + gg > 0xFF ? 0xFF : green + gg;
        const uint32_t addB = blue + gb > 0xFF ? 0xFF : blue + gb;
        const uint32_t subR = red > gr ? red - gr : 0;
        const uint32_t subG = green > gg ? green - gg : 0;
        const uint32_t subB = blue > gb ? blue - gb : 0;
        const uint32_t added = addR << 16 | addG << 8 | addB;
        const uint32_t subtracted = subR << 16 | subG << 8 | subB;
        columns[j] = px;
        colors[j] = d >= 0 ? added : subtracted;
    }
}
}  // namespace

BALL3D *BALL3D_new() {
    BALL3D *ball = new (std::nothrow) BALL3D{};
    if (!ball) { report(); return nullptr; }
    // Six draws, in the order of the fields they fill.
    ball->x = RANDOM_next30() % 256;
    ball->y = RANDOM_next30() % 256;
    ball->z = RANDOM_next30() % 256;
    ball->width = ball->height = ball->depth = 256;
    ball->radius = RANDOM_next30() % 256;
    ball->color = static_cast<uint32_t>(RANDOM_next30());
    ball->reserved1 = RANDOM_next30();
    return ball;
}

void BALL3D_delete(BALL3D **ball) {
    if (!ball || !*ball) { report(); return; }
    delete *ball;
    *ball = nullptr;
}

bool BALL3D_draw(BALL3D *ball) {
    // Every pixel write would be dropped without a target: nothing to do.
    if (!ball || !ball->target || !ball->target->pixels) { report(); return false; }
    IMG *target = ball->target;
    const uint32_t width = static_cast<uint32_t>(target->width);
    const uint32_t height = static_cast<uint32_t>(target->height);
    uint32_t *pixels = target->pixels;
    const int16_t *sine = SINE_table;
    const int32_t radius = ball->radius;
    int32_t columns[kSteps];
    uint32_t colors[kSteps];

    for (int32_t i = 0; i < kSteps; ++i) {
        const int32_t a = wrapMul(sine[i], radius) >> 15;
        const int32_t b = wrapMul(sine[i + 256], radius) >> 15;
        // A ring whose row misses the image writes nothing: no need to shade it.
        const uint32_t row = static_cast<uint32_t>(wrapAdd(ball->y, b));
        if (row >= height) continue;
        shadeRing(a, wrapMul(b, ball->light[1]), ball->light[0], ball->light[2], ball->color, columns, colors);
        uint32_t *out = pixels + static_cast<size_t>(row) * width;
        const uint32_t x = static_cast<uint32_t>(ball->x);
        for (int32_t j = 0; j < kSteps; ++j) {
            const uint32_t column = x + static_cast<uint32_t>(columns[j]);
            if (column < width) out[column] = colors[j];
        }
    }
    return true;
}
