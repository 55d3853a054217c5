/*
 * Checks BALL3D_draw in two ways: against pixels worked out by hand for simple balls, and against
 * referenceDraw, a slow version that works through the shading rule one point at a time. makeBall
 * fills a record without touching the random generator. drawMatchesRule then gives both versions
 * the same ball and the same random background and compares the resulting images. The random
 * sequence is shared global state, so the tests that use it seed it first, and adding or removing
 * a draw changes the balls and backgrounds that follow.
 */
#include "effects/ball3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/random.h"
#include "core/sine.h"
#include "core/wrap.h"
#include "image/img.h"
#include "image/rgb888.h"
#include "tests/support/image.h"

namespace {
// Takes no random draws, unlike BALL3D_new, so a seeded test keeps its sequence. Fields without a
// parameter stay zero. The record merely points at target, which may be null when the caller sets
// it later, as drawMatchesRule does.
BALL3D makeBall(IMG *target, int32_t x, int32_t y, int32_t radius, uint32_t color, int32_t lx, int32_t ly,
                int32_t lz) {
    BALL3D ball{};
    ball.x = x;
    ball.y = y;
    ball.radius = radius;
    ball.color = color;
    ball.target = target;
    ball.light[0] = lx;
    ball.light[1] = ly;
    ball.light[2] = lz;
    return ball;
}

// The shading rule point by point through the colour helpers and IMG_setPixel,
// with the rule's 32-bit products.
void referenceDraw(const BALL3D &ball) {
    const int16_t *S = SINE_table;
    const int32_t r = ball.radius;
    // i runs half a turn from the lowest row (b near +r) to the highest (b = -r), and a is the
    // radius of the ring at that height. The shift floors, so the two ends differ: for r = 100, b
    // runs from 99 down to -100.
    for (int32_t i = 0; i < 512; ++i) {
        const int32_t a = wrapMul(S[i & 1023], r) >> 15;
        const int32_t b = wrapMul(S[(i + 256) & 1023], r) >> 15;
        // Half a turn is enough here too: px sweeps the ring from one side to the other while pz
        // keeps to the half facing one way. Several points can land on one pixel and the last one
        // written stays, so the order of both loops is part of the rule.
        for (int32_t j = 0; j < 512; ++j) {
            const int32_t px = wrapMul(S[(j + 256) & 1023], a) >> 15;
            const int32_t pz = wrapMul(S[j & 1023], a) >> 15;
            const int32_t d = wrapAdd(wrapAdd(wrapMul(px, ball.light[0]), wrapMul(b, ball.light[1])),
                                      wrapMul(pz, ball.light[2])) / 9;
            // The division by 9 has already shrunk d, so negating it cannot overflow even when the
            // dot product wrapped to INT32_MIN.
            const int32_t m = d >= 0 ? d : -d;
            // The copies are joined with OR and m is not limited to a byte. For m = 300 = 0x12C
            // the low 24 bits come out as 2D2D2C, because bit 8 of one copy falls into the byte
            // above.
            const uint32_t g = static_cast<uint32_t>(wrapShl(m, 16) | wrapShl(m, 8) | m);
            const uint32_t color = d >= 0 ? RGB888_add(ball.color, g) : RGB888_sub(ball.color, g);
            // The shade is applied to the ball's own colour, not to the pixel already there.
            // Clipping is left to IMG_setPixel, since balls in these tests reach past the image
            // edges.
            IMG_setPixel(ball.target, wrapAdd(ball.x, px), wrapAdd(ball.y, b), color);
        }
    }
}

}  // namespace

TEST(Ball3d, NewTakesSixDrawsInFieldOrder) {
    RANDOM_seed(829760106);
    // A first pass records the six values and the draw after them. Reseeding and calling
    // BALL3D_new must then leave the generator at that same seventh draw, which shows that exactly
    // six were taken.
    int32_t r[6];
    for (int32_t &value : r) value = RANDOM_next30();
    const int32_t after = RANDOM_rand15();
    RANDOM_seed(829760106);
    BALL3D *ball = BALL3D_new();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(RANDOM_rand15(), after);
    EXPECT_EQ(r[0], 940886936);  // the generator's published first value from this seed
    // The remainder keeps the position inside the 256 cube: 940886936 % 256 = 152. The colour
    // further down keeps its draw unreduced, so it can carry bits above the 24 of a pixel.
    EXPECT_EQ(ball->x, r[0] % 256);
    EXPECT_EQ(ball->y, r[1] % 256);
    EXPECT_EQ(ball->z, r[2] % 256);
    EXPECT_EQ(ball->width, 256);
    EXPECT_EQ(ball->height, 256);
    EXPECT_EQ(ball->depth, 256);
    EXPECT_EQ(ball->radius, r[3] % 256);
    EXPECT_EQ(ball->color, static_cast<uint32_t>(r[4]));
    EXPECT_EQ(ball->reserved1, r[5]);
    EXPECT_EQ(ball->target, nullptr);
    EXPECT_EQ(ball->reserved2, 0);
    EXPECT_EQ(ball->light[0], 0);
    EXPECT_EQ(ball->light[1], 0);
    EXPECT_EQ(ball->light[2], 0);
    BALL3D_delete(&ball);
    EXPECT_EQ(ball, nullptr);
}

TEST(Ball3d, RadiusZeroIsOneUnshadedPixel) {
    Image image(16, 16);
    // With radius 0 every px, b and pz is 0, so all points fall on (5, 9) and d is 0 whatever the
    // light, leaving the base colour.
    BALL3D ball = makeBall(image, 5, 9, 0, 0x3F123456, 7, -10, 3);  // top bits of the colour are not read
    ASSERT_TRUE(BALL3D_draw(&ball));
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(IMG_getPixel(image, x, y), x == 5 && y == 9 ? 0x123456u : 0u) << x << "," << y;
}

TEST(Ball3d, WithoutLightTheDiscIsFlatAndSpansItsRows) {
    Image image(256, 256);
    BALL3D ball = makeBall(image, 128, 128, 100, 0x405060, 0, 0, 0);
    ASSERT_TRUE(BALL3D_draw(&ball));
    // Both start outside the image on the wrong side, so a disc that was not drawn fails the two
    // checks below.
    int32_t top = 256, bottom = -1;
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            const uint32_t p = IMG_getPixel(image, x, y);
            ASSERT_TRUE(p == 0 || p == 0x405060u) << x << "," << y;
            if (p) { top = std::min(top, y); bottom = std::max(bottom, y); }
        }
    EXPECT_EQ(top, 128 - 100);    // i = 511: (-32766 * r) >> 15 floors to -r
    EXPECT_EQ(bottom, 128 + 99);  // i = 0: (32766 * r) >> 15 is r - 1
}

TEST(Ball3d, VerticalLightShadesTheLowestAndHighestRows) {
    Image image(256, 256);
    BALL3D ball = makeBall(image, 128, 120, 100, 0x808080, 0, 9, 0);
    ASSERT_TRUE(BALL3D_draw(&ball));
    // d = b * 9 / 9 = b: the lowest row brightens by 99, the highest darkens by 100.
    EXPECT_EQ(IMG_getPixel(image, 128, 120 + 99), 0xE3E3E3u);
    // 0x80 + 99 = 0xE3 and 0x80 - 100 = 0x1C. The extra step at the top comes from the flooring
    // shift.
    EXPECT_EQ(IMG_getPixel(image, 128, 120 - 100), 0x1C1C1Cu);
}

TEST(Ball3d, LargeShadesSpillIntoNeighbouringChannels) {
    struct Case { int32_t radius, lightY; uint32_t color, want; const char *why; };
    // With radius 101, b is 100, so lightY 27 gives 100 * 27 / 9 = 300. With radius 128, b is 127
    // and 127 * 72 / 9 = 1016. A shade above 255 no longer fits a byte, which is where the spilled
    // bits show.
    const Case cases[] = {
        {101, 27, 0x101010, 0x3D3D3C, "d = 300: grey bytes 2D 2D 2C, not a full brightening"},
        {101, -27, 0x808080, 0x808080 - 0x2D2D2C, "d = -300 darkens by the same word"},
        {101, 9, 0xF0F0F0, 0xFFFFFF, "d = 100 saturates each channel"},
        {128, 72, 0x000000, 0xFBFBF8, "d = 1016 = 0x3F8: its shifted copies overlap in FB FB F8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Image image(256, 256);
        // Every point of the lowest row has b = radius - 1, so d = b * lightY / 9.
        BALL3D ball = makeBall(image, 128, 100, c.radius, c.color, 0, c.lightY, 0);
        ASSERT_TRUE(BALL3D_draw(&ball));
        EXPECT_EQ(IMG_getPixel(image, 128, 100 + c.radius - 1), c.want);
    }
}

// Draws the ball into a copy of image and the rule into another; true when
// both come out the same.
bool drawMatchesRule(BALL3D ball, int32_t width, int32_t height) {
    Image fast(width, height);
    Image plain(width, height);
    // Noise shows up a pixel that one version writes and the other leaves alone, which a plain
    // background could hide. These draws also advance the generator, so the image size affects
    // later random balls.
    for (int32_t p = 0; p < width * height; ++p)
        fast->pixels[p] = plain->pixels[p] = static_cast<uint32_t>(RANDOM_next30()) & 0xFFFFFF;
    // ball is a by-value copy, so switching its target leaves the caller's record unchanged.
    ball.target = fast;
    const bool drawn = BALL3D_draw(&ball);
    ball.target = plain;
    referenceDraw(ball);
    const bool same = drawn && samePixels(fast, plain);
    return same;
}

// The drawing loop shades a whole ring at once, with narrower arithmetic while
// the radius and light keep every value small, and skips rows outside the
// image; it must match the rule point by point on any ball.
TEST(Ball3d, DrawMatchesThePlainRuleOnRandomBalls) {
    RANDOM_seed(4711);
    for (int32_t round = 0; round < 24; ++round) {
        const int32_t width = round % 3 == 0 ? 256 : 61 + RANDOM_next30() % 200;
        const int32_t height = round % 3 == 0 ? 256 : 1 + RANDOM_next30() % 200;
        // The light components run from -10 to 10 for range 21 and from -1000 to 1000 for 2001.
        // Centres lie between -72 and 327, so balls also hang over the edges or miss the image.
        const int32_t range = round < 16 ? 21 : 2001;  // the demo's lights, then far larger ones
        BALL3D ball = makeBall(nullptr, RANDOM_next30() % 400 - 72, RANDOM_next30() % 400 - 72,
                               round == 5 ? 127 : RANDOM_next30() % (round < 20 ? 200 : 5000),
                               static_cast<uint32_t>(RANDOM_next30()), RANDOM_next30() % range - range / 2,
                               RANDOM_next30() % range - range / 2, RANDOM_next30() % range - range / 2);
        SCOPED_TRACE(testing::Message() << "round " << round << ": (" << ball.x << "," << ball.y << ") r "
                                        << ball.radius << " light " << ball.light[0] << "," << ball.light[1]
                                        << "," << ball.light[2]);
        ASSERT_TRUE(drawMatchesRule(ball, width, height));
    }
}

TEST(Ball3d, DrawMatchesThePlainRuleAtTheLimitsOfItsArithmetic) {
    struct Case { int32_t x, y, radius, lx, ly, lz, size; const char *why; };
    // The first two cases straddle 2^24 = 16777216: 1000 * 5592 * 3 = 16776000 and 1000 * 5593 * 3
    // = 16779000. The centre at y = -16300 brings the edge of a huge ball into view: for radius
    // 16383 the lowest row is -16300 + 16382 = 82.
    const Case cases[] = {
        {1024, 1024, 1000, 5592, -5592, 5592, 2048, "dot products just below 2^24, every point in view"},
        {1024, 1024, 1000, -5593, 5593, -5593, 2048, "just above: the wide arithmetic"},
        {1024, 1024, 1000, 16000, -16000, 16000, 2048, "far above, where a float loses the low bits"},
        {128, -16300, 16383, 341, 341, 342, 256, "the largest narrow radius"},
        {128, -16300, 16384, 1, 1, 1, 256, "one more"},
        {100, 100, -90, 7, -3, 9, 256, "a negative radius mirrors the ball"},
        {128, 128, 60, 32767, 0, 0, 256, "the widest narrow light component"},
        {128, 128, 60, 32768, 0, 0, 256, "one more"},
        {128, 128, 120, INT32_MAX, 5, INT32_MIN, 256, "32-bit products wrap"},
        {128, 128, 1 << 20, 3, 4, 5, 256, "radius products wrap"},
    };
    RANDOM_seed(99);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        BALL3D ball = makeBall(nullptr, c.x, c.y, c.radius, static_cast<uint32_t>(RANDOM_next30()), c.lx, c.ly, c.lz);
        EXPECT_TRUE(drawMatchesRule(ball, c.size, c.size));
    }
}

TEST(Ball3d, ClippedBallStaysInsideTheImage) {
    Image image(256, 256);
    Image plain(256, 256);
    // Rows run from -40 to 59 and the disc reaches past column 255, so both the top and the right
    // side are cut.
    BALL3D ball = makeBall(image, 250, 10, 50, 0x204060, 10, 10, 10);
    ASSERT_TRUE(BALL3D_draw(&ball));
    ball.target = plain;
    referenceDraw(ball);
    EXPECT_TRUE(samePixels(image, plain));
    // This corner is 5 right of and 10 above the centre, well inside the disc, so clipping must
    // not lose it.
    EXPECT_NE(IMG_getPixel(image, 255, 0), 0u);
    EXPECT_EQ(IMG_getPixel(image, 199, 10), 0u);  // left of the disc
}

TEST(Ball3d, MissingBallOrTargetDrawsNothing) {
    EXPECT_FALSE(BALL3D_draw(nullptr));
    BALL3D ball = makeBall(nullptr, 10, 10, 5, 0xFFFFFF, 0, 0, 0);
    EXPECT_FALSE(BALL3D_draw(&ball));
    Image image(4, 4);
    uint32_t *kept = image->pixels;
    image->pixels = nullptr;
    ball.target = image;
    EXPECT_FALSE(BALL3D_draw(&ball));
    // Put back before image goes out of scope, or its pixel buffer would be lost.
    image->pixels = kept;
    BALL3D_delete(nullptr);
}
