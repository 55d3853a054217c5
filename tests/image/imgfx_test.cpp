/*
 * Runs the IMGFX drawing and filter calls and compares the resulting pixels with hand-worked
 * values or with slow models that treat one colour channel at a time. The models receive the same
 * input as the call under test, and a destination that already holds pixels is copied for the
 * model before either side writes to it. Random pictures come from fixed seeds, so a failure
 * repeats on the next run. The models also accept one picture as both source and destination,
 * which makes the order in which they visit pixels part of the expected result.
 */
#include "image/imgfx.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/img.h"
#include "tests/support/image.h"

namespace {
// s is a bit offset: 0 for blue, 8 for green, 16 for red. The result is at most 255, so the sums
// built from it below have ample room in 32 bits.
uint32_t channel(uint32_t p, int s) { return (p >> s) & 0xFF; }

// The filters exactly as stated: clipped reads and writes, last row and
// column first, so that the in-place behaviour is reproduced too.
void smoothPlain(const IMG *src, IMG *dst) {
    // Walking right to left matters in place: pixel x then sees x + 1 and x + 2 already filtered
    // but x - 1 and x - 2 still original. Turning the loop round would change the expected
    // picture.
    for (int32_t y = src->height - 1; y >= 0; --y)
        for (int32_t x = src->width - 1; x >= 0; --x) {
            // At the borders these positions lie outside the source, and the read has to yield 0
            // there for the expected edge values to come out.
            const uint32_t a = IMG_getPixel(src, x - 2, y), b = IMG_getPixel(src, x - 1, y),
                           d = IMG_getPixel(src, x + 1, y), e = IMG_getPixel(src, x + 2, y),
                           c = IMG_getPixel(src, x, y);
            uint32_t out = 0;
            // The weights 1, 1, 4, 1, 1 add up to 8, so shifting by 3 divides by their total. The
            // largest sum, 8 * 255 = 2040, gives 255 again, hence no clamp. Stopping at 16 drops
            // the top byte.
            for (int s = 0; s <= 16; s += 8)
                out |= ((channel(a, s) + channel(b, s) + channel(d, s) + channel(e, s) + 4 * channel(c, s)) >> 3) << s;
            // The loops follow the source's size, so with a smaller destination this relies on
            // writes outside it being ignored.
            IMG_setPixel(dst, x, y, out);
        }
}

void glowPlain(const IMG *src, IMG *dst, int32_t k) {
    for (int32_t y = src->height - 1; y >= 0; --y)
        for (int32_t x = src->width - 1; x >= 0; --x) {
            const uint32_t l = IMG_getPixel(src, x - 1, y), r = IMG_getPixel(src, x + 1, y),
                           c = IMG_getPixel(src, x, y);
            uint32_t out = 0;
            for (int s = 0; s <= 16; s += 8) {
                uint32_t sum = channel(c, s);
                // A channel is below 256, so any shift of 8 or more already adds 0. The guard
                // loses nothing, and it keeps a k of 32 or more, which C++ leaves undefined for a
                // 32-bit value, away from the shift.
                if (k < 16) sum += (channel(l, s) >> k) + (channel(r, s) >> k);
                // The sum can reach 3 * 255 = 765, which without the clamp would spill into the
                // next channel.
                out |= (sum > 255 ? 255 : sum) << s;
            }
            IMG_setPixel(dst, x, y, out);
        }
}

void randomize(IMG *img, std::mt19937 &rng, bool topBytes) {
    for (int32_t i = 0; i < img->width * img->height; ++i) {
        uint32_t p = rng();
        if (!topBytes) p &= 0xFFFFFF;
        // About one pixel in five becomes 0, top byte included. Plain random words would almost
        // never be fully black.
        if (rng() % 5 == 0) p = 0;
        img->pixels[i] = p;
    }
}
}  // namespace

TEST(Imgfx, BlitAddSaturatesAndClipsLikeBlit) {
    Image src(4, 4, 0x80FF01), dst(6, 6, 0x80FF01);
    // The rectangle starts at column 4, row -2, so of its 4x4 pixels just 2x2 land, taken from
    // source rows 2 and 3. There 0x80 + 0x80 and 0xFF + 0xFF both stop at 0xFF, while 0x01 + 0x01
    // gives 0x02.
    EXPECT_TRUE(IMGFX_blitAdd(src, dst, 0, 0, 4, -2, 4, 4));
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(dst.at(x, y), (x >= 4 && y < 2) ? 0xFFFF02u : 0x80FF01u);
    Image zero(2, 2), keep(2, 2, 0x123456);
    IMGFX_blitAdd(zero, keep, 0, 0, 0, 0, 2, 2);
    EXPECT_EQ(keep.all(), std::vector<uint32_t>(4, 0x123456));
    EXPECT_FALSE(IMGFX_blitAdd(nullptr, keep, 0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(IMGFX_blitAdd(keep, nullptr, 0, 0, 0, 0, 1, 1));
}

TEST(Imgfx, BlitAddMatchesThePlainRule) {
    std::mt19937 rng(3);
    Image src(37, 9), dst(40, 12), want(40, 12);
    randomize(src, rng, true);
    randomize(dst, rng, true);
    IMG_copy(dst, want);
    // The 50x50 request below is cut to 33x8: columns 7 to 39 of the destination leave 33, and
    // rows 1 to 8 of the source leave 8.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 33; ++x) {
            uint32_t &d = want->pixels[(y + 4) * 40 + x + 7];
            const uint32_t s = src.at(x + 1, y + 1);
            uint32_t out = 0;
            for (int c = 0; c <= 16; c += 8) {
                const uint32_t v = channel(d, c) + channel(s, c);
                out |= (v > 255 ? 255 : v) << c;
            }
            // out has no top byte, so a written pixel must lose the random one it had, while
            // pixels outside the rectangle keep theirs.
            d = out;
        }
    IMGFX_blitAdd(src, dst, 1, 1, 7, 4, 50, 50);
    EXPECT_EQ(dst.all(), want.all());
}

TEST(Imgfx, FillRectWithSignedSizes) {
    struct Case { int32_t x, y, w, h, wantX, wantY, wantW, wantH; };
    // A negative size extends left or up from the corner, which itself stays outside: 10 with -4
    // covers 6 to 9.
    const Case cases[] = {
        {10, 10, -4, -4, 6, 6, 4, 4},
        {10, 10, 0, 5, 0, 0, 0, 0},
        {2, 2, -5, 3, 0, 2, 2, 3},  // extends to columns -3..1: two survive the cut
        {14, 15, 5, -2, 14, 13, 2, 2},
        {INT32_MIN, 0, -1, 1, 0, 0, 0, 0},  // no overflow when moving the corner
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        Image a(16, 16);
        // Success is expected even where the rectangle is empty or wholly outside.
        EXPECT_TRUE(IMGFX_fillRect(a, c.x, c.y, c.w, c.h, 0xFF));
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const bool inside = x >= c.wantX && x < c.wantX + c.wantW && y >= c.wantY && y < c.wantY + c.wantH;
                ASSERT_EQ(a.at(x, y), inside ? 0xFFu : 0u) << x << "," << y;
            }
    }
    EXPECT_FALSE(IMGFX_fillRect(nullptr, 0, 0, 1, 1, 1));
}

TEST(Imgfx, InvertTwiceRestores) {
    std::mt19937 rng(5);
    Image a(7, 5);
    // Top bytes must be 0 here: the inversion clears them, so a second one could not bring them
    // back.
    randomize(a, rng, false);
    const std::vector<uint32_t> before = a.all();
    IMGFX_invert(a);
    EXPECT_EQ(a.at(0, 0), ~before[0] & 0xFFFFFF);
    IMGFX_invert(a);
    EXPECT_EQ(a.all(), before);
    EXPECT_FALSE(IMGFX_invert(nullptr));
}

TEST(Imgfx, AdditivePixelAndVerticalSpan) {
    Image a(4, 8);
    IMGFX_addPixel(a, 1, 1, 0x808080);
    IMGFX_addPixel(a, 1, 1, 0x808080);
    EXPECT_EQ(a.at(1, 1), 0xFFFFFFu);
    EXPECT_TRUE(IMGFX_addPixel(a, -1, 0, 0xFF));
    EXPECT_TRUE(IMGFX_addPixel(a, 4, 0, 0xFF));
    EXPECT_FALSE(IMGFX_addPixel(nullptr, 0, 0, 1));

    // The ends may come in either order and lie far outside. Both are included, as the next span
    // shows: 5 to 3 paints rows 3, 4 and 5.
    EXPECT_TRUE(IMGFX_drawVLine(a, 2, 100, -100, 0x11));
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(a.at(2, y), 0x11u);
    EXPECT_TRUE(IMGFX_drawVLine(a, 3, 5, 3, 0x22));
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(a.at(3, y), (y >= 3 && y <= 5) ? 0x22u : 0u);
    EXPECT_TRUE(IMGFX_drawVLine(a, 4, 0, 7, 0x33));  // outside: nothing
    EXPECT_FALSE(IMGFX_drawVLine(nullptr, 0, 0, 1, 1));
}

TEST(Imgfx, SmoothDarkensOnlyTheOuterColumns) {
    Image src(8, 2, 0x808080), dst(8, 2);
    EXPECT_TRUE(IMGFX_smooth5(src, dst));
    // Missing neighbours count as 0 but the divisor stays 8. Column 0 keeps weight 6, so 0x80 * 6
    // / 8 = 0x60, and column 1 keeps 7, giving 0x70.
    const uint32_t want[] = {0x606060, 0x707070, 0x808080, 0x808080, 0x808080, 0x808080, 0x707070, 0x606060};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, y), want[x]) << x;
    Image one(1, 1, 0x808080), out(1, 1);
    IMGFX_smooth5(one, out);
    EXPECT_EQ(out.at(0, 0), 0x404040u);
    EXPECT_FALSE(IMGFX_smooth5(nullptr, out));
    EXPECT_FALSE(IMGFX_smooth5(one, nullptr));
}

TEST(Imgfx, GlowBrightensByTheNeighbours) {
    Image grey(6, 1, 0x808080), out(6, 1);
    EXPECT_TRUE(IMGFX_glow3(grey, out, 3));
    // Each neighbour adds 0x80 >> 3 = 0x10. The end columns have one neighbour, the others two.
    EXPECT_EQ(out.all(), (std::vector<uint32_t>{0x909090, 0xA0A0A0, 0xA0A0A0, 0xA0A0A0, 0xA0A0A0, 0x909090}));
    Image bright(4, 1, 0xF0F0F0);
    IMGFX_glow3(bright, out, 3);
    // 0xF0 + 0x1E + 0x1E is 0x12C, which is clamped to 0xFF.
    EXPECT_EQ(out.at(1, 0), 0xFFFFFFu);
    Image lone(5, 1);
    lone->pixels[2] = 0x405060;
    IMGFX_glow3(lone, out, 0);
    EXPECT_EQ(out.at(2, 0), 0x405060u);  // neighbours 0: unchanged
    EXPECT_EQ(out.at(1, 0), 0x405060u);  // k = 0 adds the whole neighbour
    Image one(1, 1, 0x123456), single(1, 1);
    IMGFX_glow3(one, single, 3);
    EXPECT_EQ(single.at(0, 0), 0x123456u);
    // A negative k must be refused before anything is written, so the earlier result is still
    // there.
    EXPECT_FALSE(IMGFX_glow3(one, single, -1));
    EXPECT_EQ(single.at(0, 0), 0x123456u);
    EXPECT_FALSE(IMGFX_glow3(nullptr, single, 3));
}

TEST(Imgfx, FiltersMatchThePlainFormula) {
    // Widths around the border handling, sizes that differ between source and
    // destination, stray top bytes, shifts across the whole range, and the
    // in-place case whose results depend on the visiting order.
    std::mt19937 rng(11);
    struct Size { int32_t sw, sh, dw, dh; };
    const Size sizes[] = {{256, 4, 256, 4}, {1, 3, 1, 3}, {2, 2, 2, 2}, {3, 2, 3, 2}, {4, 2, 4, 2},
                          {5, 3, 5, 3},     {33, 5, 20, 3}, {20, 3, 33, 5}, {9, 2, 2, 2},
                          {601, 2, 601, 2}, {601, 2, 300, 2}};  // rows longer than one work chunk
    for (const auto &s : sizes) {
        for (int32_t k : {0, 1, 3, 7, 15, 16, 40}) {
            SCOPED_TRACE(testing::Message() << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh << " k=" << k);
            Image src(s.sw, s.sh), got(s.dw, s.dh), want(s.dw, s.dh);
            randomize(src, rng, true);
            // The destination starts with random pixels shared by both sides, so a write beyond
            // the source's width or height shows up where the sizes differ.
            randomize(got, rng, false);
            IMG_copy(got, want);
            IMGFX_glow3(src, got, k);
            glowPlain(src, want, k);
            ASSERT_EQ(got.all(), want.all());
            // The smoothing has no k, so one run for each size is enough.
            if (k == 0) {
                IMGFX_smooth5(src, got);
                smoothPlain(src, want);
                ASSERT_EQ(got.all(), want.all());
            }
            Image inPlace(s.sw, s.sh), plain(s.sw, s.sh);
            IMG_copy(src, inPlace);
            IMG_copy(src, plain);
            IMGFX_glow3(inPlace, inPlace, k);
            glowPlain(plain, plain, k);
            ASSERT_EQ(inPlace.all(), plain.all());
            // This continues from the glow's result, which the line before has just shown to be
            // equal on both sides.
            IMGFX_smooth5(inPlace, inPlace);
            smoothPlain(plain, plain);
            ASSERT_EQ(inPlace.all(), plain.all());
        }
    }
}
