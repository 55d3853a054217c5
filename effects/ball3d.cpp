// ball3d.cpp -- the shaded ball.
#include "effects/ball3d.h"

#include <cstdio>
#include <new>

#include "core/fastpath.h"
#if FASTPATH_SSE2
#include <emmintrin.h>
#endif

#include "core/random.h"
#include "core/sine.h"
#include "core/wrap.h"
#include "image/img.h"
#include "image/rgb888.h"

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
        columns[j] = px;
        colors[j] = d >= 0 ? RGB888_add(color, grey) : RGB888_sub(color, grey);
    }
}

#if FASTPATH_SSE2
// True when every value of the shading rule fits the narrow arithmetic of
// shadeRingNarrow: radius and light components within 16 bits (so the ring
// radius doubled, the point coordinates and the light fit signed 16-bit lanes)
// and |dot| < 2^24, where a float holds it exactly and the rounded quotient
// of dot / 9 truncates to the integer quotient (its error stays below 1/16
// while the fraction is at most 8/9). The demo's balls always qualify.
bool narrowFits(int32_t radius, const int32_t light[3]) {
    const int64_t r = radius < 0 ? -int64_t{radius} : radius;
    int64_t lights = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int64_t l = light[k] < 0 ? -int64_t{light[k]} : light[k];
        if (l > 32767) return false;
        lights += l;
    }
    return r <= 16383 && r * lights < (int64_t{1} << 24);
}

// shadeRing for narrowFits balls, eight points at a time: px and pz are the
// high words of sine x 2a, px Lx + pz Lz one multiply-add of 16-bit pairs, the
// quotient a float division, and the grey word added or subtracted with
// unsigned saturating byte arithmetic. Results are those of shadeRing.
void shadeRingNarrow(int32_t ringRadius, int32_t lightedHeight, int32_t lightX, int32_t lightZ, uint32_t color,
                     int32_t *__restrict columns, uint32_t *__restrict colors) {
    const int16_t *sine = SINE_table;
    const __m128i twiceA = _mm_set1_epi16(static_cast<int16_t>(2 * ringRadius));
    const __m128i lights = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(lightZ) << 16 |
                                                               (static_cast<uint32_t>(lightX) & 0xFFFF)));
    const __m128i height = _mm_set1_epi32(lightedHeight);
    const __m128 nine = _mm_set1_ps(9.0f);
    const __m128i base = _mm_set1_epi32(static_cast<int32_t>(color & 0xFFFFFF));
    const __m128i low24 = _mm_set1_epi32(0xFFFFFF);
    for (int32_t j = 0; j < kSteps; j += 8) {
        const __m128i cosine = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sine + 256 + j));
        const __m128i sinus = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sine + j));
        const __m128i px = _mm_mulhi_epi16(cosine, twiceA);  // (c * 2a) >> 16 == (c * a) >> 15
        const __m128i pz = _mm_mulhi_epi16(sinus, twiceA);
        const __m128i halves[2] = {_mm_unpacklo_epi16(px, pz), _mm_unpackhi_epi16(px, pz)};
        for (int32_t h = 0; h < 2; ++h) {
            const __m128i dot = _mm_add_epi32(_mm_madd_epi16(halves[h], lights), height);
            const __m128i d = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(dot), nine));
            const __m128i negative = _mm_srai_epi32(d, 31);
            const __m128i u = _mm_sub_epi32(_mm_xor_si128(d, negative), negative);
            const __m128i grey =
                _mm_and_si128(_mm_or_si128(_mm_or_si128(_mm_slli_epi32(u, 16), _mm_slli_epi32(u, 8)), u), low24);
            const __m128i added = _mm_adds_epu8(base, grey);
            const __m128i subtracted = _mm_subs_epu8(base, grey);
            const __m128i shaded = _mm_or_si128(_mm_and_si128(negative, subtracted), _mm_andnot_si128(negative, added));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(colors + j + 4 * h), shaded);
            // The column offsets, sign-extended from the px words of this half.
            const __m128i words = h == 0 ? _mm_unpacklo_epi16(px, px) : _mm_unpackhi_epi16(px, px);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(columns + j + 4 * h), _mm_srai_epi32(words, 16));
        }
    }
}
#endif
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
    alignas(16) int32_t columns[kSteps];
    alignas(16) uint32_t colors[kSteps];
    auto *shade = &shadeRing;
#if FASTPATH_SSE2
    if (narrowFits(radius, ball->light)) shade = &shadeRingNarrow;
#endif

    for (int32_t i = 0; i < kSteps; ++i) {
        const int32_t a = wrapMul(sine[i], radius) >> 15;
        const int32_t b = wrapMul(sine[i + 256], radius) >> 15;
        // A ring whose row misses the image writes nothing: no need to shade it.
        const uint32_t row = static_cast<uint32_t>(wrapAdd(ball->y, b));
        if (row >= height) continue;
        shade(a, wrapMul(b, ball->light[1]), ball->light[0], ball->light[2], ball->color, columns, colors);
        uint32_t *out = pixels + static_cast<size_t>(row) * width;
        const uint32_t x = static_cast<uint32_t>(ball->x);
        for (int32_t j = 0; j < kSteps; ++j) {
            const uint32_t column = x + static_cast<uint32_t>(columns[j]);
            if (column < width) out[column] = colors[j];
        }
    }
    return true;
}
