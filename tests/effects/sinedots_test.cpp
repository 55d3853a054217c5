/*
 * Exercises the dot record from creation through drawing and stepping to deletion. Two kinds of
 * check back each other up: single dots whose place is worked out by hand, and random records
 * drawn next to a slow reference walk that must give the same pixels. SINEDOTS_new takes its
 * values from the global random generator, so a test that depends on the random sequence seeds it
 * first. Drawing writes the image's size into the record but leaves the start phases, which
 * stepping moves on.
 */
#include "effects/sinedots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/random.h"
#include "core/sine.h"
#include "core/wrap.h"
#include "image/img.h"
#include "image/imgfx.h"
#include "tests/support/image.h"

namespace {
// One dot whose six phases are given, no steps.
SINEDOTS *oneDot(int32_t px, int32_t py) {
    // A new record carries random steps. They have no effect here, because a dot is placed before
    // the phases advance and the count is 1.
    SINEDOTS *dots = SINEDOTS_new();
    SINEDOTS_setCount(dots, 1);
    // With the same phase in all three waves their peaks coincide, so on a 256-pixel side the
    // offsets add up to 128 + 64 + 32 = 224 times the sine.
    for (SINEDOTS_TRIPLE &phase : dots->phases) phase = {px, py, 0};
    return dots;
}

// The only pixel the draw touched, as (x, y); (-1, -1) if none or several.
std::pair<int32_t, int32_t> litPixel(const IMG *image) {
    std::pair<int32_t, int32_t> lit{-1, -1};
    // A pixel counts as touched when it is nonzero, so the image must start black and the dot
    // needs a colour other than 0.
    int32_t seen = 0;
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x)
            if (IMG_getPixel(image, x, y) != 0) { lit = {x, y}; ++seen; }
    return seen == 1 ? lit : std::pair<int32_t, int32_t>{-1, -1};
}

// The drawing rule written out plainly, through the image library's own
// pixel operations.
template <typename Plot>
void referenceWalk(const SINEDOTS &dots, const IMG *image, Plot plot) {
    const int32_t w = image->width, h = image->height;
    const int32_t ax[3] = {w >> 1, w >> 2, w >> 3}, ay[3] = {h >> 1, h >> 2, h >> 3};
    int32_t px[3], py[3];
    for (int32_t k = 0; k < 3; ++k) {
        // Masking also turns a negative phase into a valid table index: -256 becomes 768.
        px[k] = dots.phases[k].x & SINE_mask;
        py[k] = dots.phases[k].y & SINE_mask;
    }
    for (int32_t n = 0; n < dots.count; ++n) {
        int32_t sx = 0, sy = 0;
        for (int32_t k = 0; k < 3; ++k) {
            sx = wrapAdd(sx, wrapMul(ax[k], SINE_table[px[k]]));
            sy = wrapAdd(sy, wrapMul(ay[k], SINE_table[py[k]]));
        }
        // The shift comes after the three waves are summed. At the peak of a 256-pixel side the
        // sum gives 224 * 32766 >> 16 = 111, while shifting each wave by itself would give 63 + 31
        // + 15 = 109 and move the dot.
        plot(wrapAdd(w >> 1, sx >> 16), wrapAdd(h >> 1, sy >> 16));
        for (int32_t k = 0; k < 3; ++k) {
            // The remainder takes the sign of the dividend, so a negative one needs 1024 added: 4
            // - 8 gives -4 and then 1020. Without that the next table lookup would use a negative
            // index.
            px[k] = wrapAdd(px[k], dots.steps[k].x) % 1024;
            if (px[k] < 0) px[k] += 1024;
            py[k] = wrapAdd(py[k], dots.steps[k].y) % 1024;
            if (py[k] < 0) py[k] += 1024;
        }
    }
}
}  // namespace

// The same seed is used twice, once to record the raw draws and once for the record itself, so
// each field can be traced back to the draw it came from.
TEST(SineDots, NewHasTheDefaultsAndTakesEighteenDrawsInOrder) {
    RANDOM_seed(829760106);
    int32_t r[18];
    for (int32_t &value : r) value = RANDOM_rand15();
    // The nineteenth draw. If the generator gives the same value after SINEDOTS_new, creation took
    // eighteen draws and no more.
    const int32_t after = RANDOM_rand15();
    RANDOM_seed(829760106);

    SINEDOTS *dots = SINEDOTS_new();
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(RANDOM_rand15(), after);
    EXPECT_EQ(dots->width, 256);
    EXPECT_EQ(dots->height, 256);
    EXPECT_EQ(dots->depth, 256);
    EXPECT_EQ(dots->count, 16);
    EXPECT_EQ(dots->color, 0xFF0000u);
    // Per wave: phase x, phase y, speed x, speed y, step x, step y.
    struct Want { int32_t speedModulus, stepX, stepY, amplitude; };
    const Want want[3] = {{12, 5, 6, 128}, {10, 6, 7, 64}, {8, 7, 8, 32}};
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Each wave owns six consecutive draws; wave 1 starts at r[6].
        const int32_t *v = r + 6 * k;
        EXPECT_EQ(dots->phases[k].x, v[0] % 1024);
        EXPECT_EQ(dots->phases[k].y, v[1] % 1024);
        // The + 1 keeps speeds above 0: the first wave gets 1 to 12, so a step always moves it.
        EXPECT_EQ(dots->speeds[k].x, v[2] % want[k].speedModulus + 1);
        EXPECT_EQ(dots->speeds[k].y, v[3] % want[k].speedModulus + 1);
        EXPECT_EQ(dots->steps[k].x, v[4] % 16 + want[k].stepX);
        EXPECT_EQ(dots->steps[k].y, v[5] % 16 + want[k].stepY);
        EXPECT_EQ(dots->amplitudes[k].x, want[k].amplitude);
        EXPECT_EQ(dots->amplitudes[k].y, want[k].amplitude);
    }
    SINEDOTS_delete(&dots);
    EXPECT_EQ(dots, nullptr);
}

TEST(SineDots, DotPositionsFollowTheSumOfThreeWaves) {
    struct Case { int32_t phaseX, phaseY, wantX, wantY; const char *why; };
    const Case cases[] = {
        {0, 0, 128, 128, "all phases 0: the centre"},
        {256, 0, 239, 128, "x at the peak: 128 + (224 * 32766 >> 16)"},
        {768, 0, 16, 128, "x at the trough: the shift floors to -112"},
        {0, 256, 128, 239, "y at the peak"},
        {512, 768, 128, 16, "entry 512 is 0; y at the trough"},
        {1024 + 256, -256, 239, 16, "start phases outside the table are taken modulo 1024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        SINEDOTS *dots = oneDot(c.phaseX, c.phaseY);
        Image image(256, 256);
        ASSERT_TRUE(SINEDOTS_draw(dots, image));
        // Comparing with the single lit pixel also catches a dot drawn twice in different places
        // or not at all, since both give (-1, -1).
        EXPECT_EQ(litPixel(image), (std::pair<int32_t, int32_t>{c.wantX, c.wantY}));
        SINEDOTS_delete(&dots);
    }
}

TEST(SineDots, DrawTakesTheImageSizeAndAddsWithSaturation) {
    SINEDOTS *dots = oneDot(0, 0);
    Image image(100, 61, 0x20FF10);
    ASSERT_TRUE(SINEDOTS_draw(dots, image));
    EXPECT_EQ(dots->width, 100);
    EXPECT_EQ(dots->height, 61);
    EXPECT_EQ(dots->depth, image->depth);
    // Each amplitude is the side shifted right by 1, 2 and 3, dropping the fraction: 61 gives 30,
    // 15 and 7.
    const int32_t wantAmplitudes[3][2] = {{50, 30}, {25, 15}, {12, 7}};
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(dots->amplitudes[k].x, wantAmplitudes[k][0]);
        EXPECT_EQ(dots->amplitudes[k].y, wantAmplitudes[k][1]);
    }
    EXPECT_EQ(IMG_getPixel(image, 50, 30), 0xFFFF10u);  // red saturates, the rest is kept
    EXPECT_EQ(dots->phases[0].x, 0);  // drawing leaves the start phases alone

    dots->color = 0x400020;
    IMG_clear(image, 0);
    SINEDOTS_draw(dots, image);
    SINEDOTS_draw(dots, image);  // the same frame twice doubles the dot
    EXPECT_EQ(IMG_getPixel(image, 50, 30), 0x800040u);
    // Five draws in all by now: red would be 5 * 0x40 = 0x140 and stops at 0xFF, blue is 5 * 0x20
    // = 0xA0.
    for (int32_t i = 0; i < 3; ++i) SINEDOTS_draw(dots, image);
    EXPECT_EQ(IMG_getPixel(image, 50, 30), 0xFF00A0u);

    SINEDOTS_drawPlain(dots, image);  // overwrites instead
    EXPECT_EQ(IMG_getPixel(image, 50, 30), 0x400020u);
    SINEDOTS_delete(&dots);
}

// A wrapped 32-bit sum still has the right remainder, because 2^32 is a multiple of 1024. For 1000
// + INT32_MAX that is 2023 % 1024 = 999.
TEST(SineDots, StepWrapsEachPhaseIntoTheTable) {
    struct Case { int32_t phase, speed, want; };
    const Case cases[] = {
        {1020, 8, 4},
        {4, -8, 1020},
        {0, -1024, 0},
        {5, 1024 * 3 + 1, 6},
        {1000, INT32_MAX, (1000 + 1023) % 1024},  // the sum wraps at 32 bits, no overflow
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " + " << c.speed);
        SINEDOTS *dots = SINEDOTS_new();
        for (int32_t k = 0; k < 3; ++k) {
            dots->phases[k] = {c.phase, c.phase, 0};
            dots->speeds[k] = {c.speed, c.speed, 0};
        }
        ASSERT_TRUE(SINEDOTS_step(dots));
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(dots->phases[k].x, c.want);
            EXPECT_EQ(dots->phases[k].y, c.want);
        }
        SINEDOTS_delete(&dots);
    }
}

// The draw walks one period of 1024 dots and adds each with its multiplicity;
// it must match adding the dots one by one through IMGFX_addPixel (and
// writing them through IMG_setPixel) on any record.
TEST(SineDots, DrawMatchesThePlainRuleOnRandomRecords) {
    // A fixed seed makes a failing round repeatable.
    RANDOM_seed(2024);
    const int32_t sizes[][2] = {{256, 256}, {512, 16}, {1, 1}, {3, 7}, {97, 203}, {2, 1}};
    // Counts around the period, the demo's, and some far beyond it.
    const int32_t counts[] = {1, 2, 1023, 1024, 1025, 2047, 2048, 3000, 16384, 16385, 40000, 511};
    const uint32_t colors[] = {0x010203, 0x070000, 0x000100, 0x3F3F3F, 0xFFFFFF, 0x7F0180};
    for (int32_t round = 0; round < 60; ++round) {
        // Sizes repeat every six rounds and counts every twelve, so a size always meets the same
        // two counts: 256x256 gets 1 and 2048. The colour changes every sixth round.
        const int32_t *size = sizes[round % 6];
        SINEDOTS *dots = SINEDOTS_new();
        SINEDOTS_setCount(dots, counts[round % 12]);
        dots->color = colors[(round / 6) % 6];
        if (round % 5 == 4) dots->color |= 0xFF000000;  // a top byte the helpers ignore
        for (int32_t k = 0; k < 3; ++k) {
            // Some start phases and steps lie far outside one period, negative too.
            dots->phases[k] = {RANDOM_next30() % 5000 - 2500, RANDOM_next30() % 5000 - 2500, 0};
            dots->steps[k] = {RANDOM_next30() % 4001 - 2000, RANDOM_next30() % 9 - 4, 0};
        }
        // INT32_MIN is a multiple of 1024, so this wave must stand still in x even though the
        // addition reaches the edge of the 32-bit range.
        if (round == 7) dots->steps[1].x = INT32_MIN;
        SCOPED_TRACE(testing::Message() << "round " << round << " " << size[0] << "x" << size[1] << ", "
                                        << dots->count << " dots of " << std::hex << dots->color);

        Image fast(size[0], size[1]);
        Image plain(size[0], size[1]);
        for (int32_t p = 0; p < size[0] * size[1]; ++p) {
            // Dark pixels that many dots can build up, and a few with a top byte.
            uint32_t pixel = static_cast<uint32_t>(RANDOM_next30()) & 0x1F3F7F;
            if (p % 7 == 0) pixel |= 0x80000000;
            fast->pixels[p] = plain->pixels[p] = pixel;
        }
        // Taken before the draw because drawing updates the record. The second comparison uses it
        // as well, so a draw that moved the start phases would show up there.
        const SINEDOTS before = *dots;
        ASSERT_TRUE(SINEDOTS_draw(dots, fast));
        referenceWalk(before, plain, [&](int32_t x, int32_t y) { IMGFX_addPixel(plain, x, y, before.color); });
        ASSERT_EQ(std::memcmp(fast->pixels, plain->pixels, sizeof(uint32_t) * size[0] * size[1]), 0);

        // Both images hold the same added frame at this point, so the overwriting draw is compared
        // from equal starting pixels.
        ASSERT_TRUE(SINEDOTS_drawPlain(dots, fast));
        referenceWalk(before, plain, [&](int32_t x, int32_t y) { IMG_setPixel(plain, x, y, before.color); });
        ASSERT_EQ(std::memcmp(fast->pixels, plain->pixels, sizeof(uint32_t) * size[0] * size[1]), 0);
        SINEDOTS_delete(&dots);
    }
}

TEST(SineDots, FailuresReturnFalseAndChangeNothing) {
    SINEDOTS *dots = SINEDOTS_new();
    SINEDOTS_setCount(dots, 40);
    for (int32_t count : {0, -5}) {
        EXPECT_FALSE(SINEDOTS_setCount(dots, count));
        EXPECT_EQ(dots->count, 40);
    }
    Image image(64, 32, 0x010203);
    // Kept so the buffer can be put back: the pixel check at the end reads it.
    uint32_t *kept = image->pixels;
    image->pixels = nullptr;
    EXPECT_FALSE(SINEDOTS_draw(dots, image));
    image->pixels = kept;
    EXPECT_EQ(dots->width, 256);  // a refused draw leaves the record alone
    EXPECT_FALSE(SINEDOTS_draw(dots, nullptr));
    EXPECT_FALSE(SINEDOTS_draw(nullptr, image));
    EXPECT_FALSE(SINEDOTS_drawPlain(dots, nullptr));
    EXPECT_FALSE(SINEDOTS_step(nullptr));
    EXPECT_FALSE(SINEDOTS_randomize(nullptr));
    EXPECT_FALSE(SINEDOTS_setCount(nullptr, 3));
    // SINEDOTS_setCount refuses 0, so only a direct write can bring the record into this state.
    dots->count = 0;  // set by hand: nothing to draw
    EXPECT_FALSE(SINEDOTS_draw(dots, image));
    for (int32_t p = 0; p < 64 * 32; ++p) ASSERT_EQ(image->pixels[p], 0x010203u);
    SINEDOTS_delete(&dots);
    SINEDOTS_delete(nullptr);
}
