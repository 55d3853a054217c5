#include "effects/raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/random.h"
#include "image/img.h"
#include "image/rgb888.h"
#include "tests/support/image.h"

namespace {
constexpr uint32_t A = 0x110000, B = 0x002200, C = 0x000033, D = 0x440044;

// A raster of four colours A, B, C, D at the given 16.16 position.
RASTER *makeAbcd(int32_t position = 0, int32_t speed = 0) {
    RASTER *raster = RASTER_new();
    RASTER_setCount(raster, 4);
    raster->colors[0] = A;
    raster->colors[1] = B;
    raster->colors[2] = C;
    raster->colors[3] = D;
    raster->position = position;
    raster->speed = speed;
    return raster;
}

// Every pixel of row y (column x) must be the colour given.
void expectRow(const IMG *image, int32_t y, uint32_t color) {
    for (int32_t x = 0; x < image->width; ++x) ASSERT_EQ(IMG_getPixel(image, x, y), color) << x << "," << y;
}
void expectColumn(const IMG *image, int32_t x, uint32_t color) {
    for (int32_t y = 0; y < image->height; ++y) ASSERT_EQ(IMG_getPixel(image, x, y), color) << x << "," << y;
}
}  // namespace

TEST(Raster, NewHasBlackTableAndDrawsOneRandomSpeed) {
    RANDOM_seed(829760106);
    RASTER *raster = RASTER_new();
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->count, 256);
    EXPECT_EQ(raster->position, 0);
    EXPECT_EQ(raster->speed, 65536 + 28713);  // first draw after the demo's seed
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(raster->colors[i], 0u);
    EXPECT_EQ(RANDOM_rand15(), 19352);  // exactly one draw was taken
    RASTER_delete(&raster);
    EXPECT_EQ(raster, nullptr);
    RASTER_delete(&raster);  // a null record is refused quietly
}

TEST(Raster, RowsTakeConsecutiveEntriesCyclically) {
    RASTER *raster = makeAbcd();
    Image image(300, 6);  // wider than the table: each row is still one colour
    EXPECT_EQ(RASTER_drawRows(raster, image), 6);
    const uint32_t want[] = {A, B, C, D, A, B};
    for (int32_t y = 0; y < 6; ++y) expectRow(image, y, want[y]);
    RASTER_delete(&raster);
}

TEST(Raster, FirstRowComesFromTheIntegerPartOfThePosition) {
    struct Case { int32_t position; uint32_t row0, row1; };
    const Case cases[] = {
        {0x2C000, C, D},           // 2.75: the fraction is ignored
        {0x30000, D, A},           // the next row wraps to the start of the table
        {0x50000, B, C},           // a position set past the table is taken modulo count
        {-0x10000, D, A},          // a negative position set by hand still lands in the table
        {INT32_MIN, A, B},         // -32768 entries, a multiple of 4
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        RASTER *raster = makeAbcd(c.position);
        Image image(3, 2);
        EXPECT_EQ(RASTER_drawRows(raster, image), 2);
        expectRow(image, 0, c.row0);
        expectRow(image, 1, c.row1);
        RASTER_delete(&raster);
    }
}

TEST(Raster, ColumnsTakeConsecutiveEntriesCyclically) {
    RASTER *raster = makeAbcd(0x1FFFF);  // 1.99: starts at B
    Image image(6, 5);
    EXPECT_EQ(RASTER_drawColumns(raster, image), 6);
    const uint32_t want[] = {B, C, D, A, B, C};
    for (int32_t x = 0; x < 6; ++x) expectColumn(image, x, want[x]);
    RASTER_delete(&raster);
}

TEST(Raster, StepWrapsThePositionWithinOneTableLength) {
    struct Case { int32_t count, position, speed, want; const char *why; };
    const Case cases[] = {
        {4, 0x38000, 0x10000, 0x08000, "3.5 + 1.0 wraps to 0.5"},
        {4, 0, -0x20000, 0x20000, "-2.0 wraps up by 4.0"},
        {4, 0, -0x40000, 0x40000, "an exact negative multiple ends as the length itself"},
        {4, 0x10000, 0x90000, 0x20000, "more than one table length forward"},
        {4, 0, -0x90000, 0x30000, "more than one table length back"},
        {4, 0x20000, 0x10000, 0x30000, "inside the table nothing wraps"},
        {RASTER_maxCount, 0x7FFE0000, INT32_MAX, 0x7FFEFFFF, "a sum beyond 32 bits still wraps exactly"},
        {6144, 0, -0x20000, 6142 << 16, "the demo's table and speed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        RASTER *raster = RASTER_new();
        ASSERT_TRUE(RASTER_setCount(raster, c.count));
        raster->position = c.position;
        raster->speed = c.speed;
        EXPECT_TRUE(RASTER_step(raster));
        EXPECT_EQ(raster->position, c.want);
        RASTER_delete(&raster);
    }
}

TEST(Raster, SetCountGivesAFreshTableAndKeepsTheSpeed) {
    RASTER *raster = makeAbcd(0x20000, 12345);
    ASSERT_TRUE(RASTER_setCount(raster, 3));
    EXPECT_EQ(raster->count, 3);
    EXPECT_EQ(raster->position, 0);
    EXPECT_EQ(raster->speed, 12345);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(raster->colors[i], 0u);
    RASTER_delete(&raster);
}

TEST(Raster, BadArgumentsChangeNothing) {
    RASTER *raster = makeAbcd(0x10000, 0x10000);
    Image image(4, 4, 0x123456);
    Image empty(4, 4);
    uint32_t *kept = empty->pixels;
    empty->pixels = nullptr;

    // A table of no entries (or more than a 16.16 position can address) is refused.
    for (int32_t count : {0, -1, RASTER_maxCount + 1, INT32_MIN}) {
        SCOPED_TRACE(count);
        EXPECT_FALSE(RASTER_setCount(raster, count));
        EXPECT_EQ(raster->count, 4);
        EXPECT_EQ(raster->position, 0x10000);
        EXPECT_EQ(raster->colors[1], B);
    }
    EXPECT_FALSE(RASTER_setCount(nullptr, 4));
    EXPECT_FALSE(RASTER_step(nullptr));
    EXPECT_EQ(RASTER_drawRows(nullptr, image), 0);
    EXPECT_EQ(RASTER_drawRows(raster, nullptr), 0);
    EXPECT_EQ(RASTER_drawRows(raster, empty), 0);
    EXPECT_EQ(RASTER_drawColumns(raster, nullptr), 0);
    EXPECT_EQ(RASTER_drawRowsBlend(raster, image, -1), 0);
    EXPECT_EQ(RASTER_drawRowsBlend(raster, image, 257), 0);
    EXPECT_FALSE(RASTER_smooth(raster, 0));
    EXPECT_FALSE(RASTER_smooth(raster, -3));
    EXPECT_FALSE(RASTER_clear(nullptr));
    expectRow(image, 0, 0x123456);
    EXPECT_EQ(raster->colors[2], C);

    // A record without a table (as a zero-filled one) is neither drawn nor stepped.
    RASTER bare{};
    EXPECT_FALSE(RASTER_step(&bare));
    EXPECT_EQ(RASTER_drawRows(&bare, image), 0);
    EXPECT_EQ(RASTER_drawColumns(&bare, image), 0);
    EXPECT_FALSE(RASTER_smooth(&bare, 1));
    expectRow(image, 0, 0x123456);

    empty->pixels = kept;
    RASTER_delete(&raster);
}

TEST(Raster, BlendMixesEachChannelByWeight) {
    RASTER *raster = RASTER_new();
    RASTER_setCount(raster, 7);
    RANDOM_seed(7);
    for (int32_t i = 0; i < 7; ++i) raster->colors[i] = static_cast<uint32_t>(RANDOM_next30()) & 0xFFFFFF;
    raster->position = 0x30000;
    for (int32_t weight : {0, 1, 77, 128, 255, 256}) {
        SCOPED_TRACE(weight);
        Image image(5, 9);
        for (int32_t p = 0; p < 45; ++p) image->pixels[p] = static_cast<uint32_t>(RANDOM_next30()) & 0xFFFFFF;
        std::vector<uint32_t> before(image->pixels, image->pixels + 45);
        EXPECT_EQ(RASTER_drawRowsBlend(raster, image, weight), 9);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 5; ++x)
                ASSERT_EQ(image->pixels[y * 5 + x], RGB888_mix(before[y * 5 + x], raster->colors[(3 + y) % 7], weight));
    }
    Image black(1, 1);
    raster->colors[3] = 0xFFFFFF;
    RASTER_drawRowsBlend(raster, black, 128);
    EXPECT_EQ(black->pixels[0], 0x7F7F7Fu);  // the mix truncates
    RASTER_delete(&raster);
}

TEST(Raster, SmoothAveragesNeighboursAndMirrorsAtTheStart) {
    RASTER *raster = RASTER_new();
    RASTER_setCount(raster, 4);
    raster->colors[0] = 0x080808;
    // Radius 1, weights (1, 2, 1) / 4. Entry 0's left neighbour is entry 1
    // (mirrored), not entry 3; entry 3's right neighbour wraps to entry 0.
    ASSERT_TRUE(RASTER_smooth(raster, 1));
    const uint32_t want[] = {0x040404, 0x020202, 0x000000, 0x020202};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(raster->colors[i], want[i]) << i;

    // Each channel is summed on its own and the division truncates: 3 * 255 / 4.
    RASTER_setCount(raster, 3);
    for (int32_t i = 0; i < 3; ++i) raster->colors[i] = 0xFF00FF;
    raster->colors[2] = 0x00FF00;
    ASSERT_TRUE(RASTER_smooth(raster, 1));
    EXPECT_EQ(raster->colors[0], 0xFF00FFu);  // 2 x centre + entry 1 + entry 1 (mirrored)
    EXPECT_EQ(raster->colors[1], 0xBF3FBFu);  // (2 x FF + FF + 00) / 4 = BF, (00 + FF) / 4 = 3F
    EXPECT_EQ(raster->colors[2], 0x7F7F7Fu);  // (FF + FF) / 4 = 7F, 2 x FF / 4 = 7F

    // A radius longer than the table takes the indices modulo count.
    RASTER_setCount(raster, 2);
    raster->colors[0] = 0x000060;
    ASSERT_TRUE(RASTER_smooth(raster, 3));
    // Either entry meets entry 0 four times among its eight weights: 4 x 60 / 8.
    EXPECT_EQ(raster->colors[0], 0x000030u);
    EXPECT_EQ(raster->colors[1], 0x000030u);
    RASTER_delete(&raster);
}

TEST(Raster, ClearEqualsCopyAndClone) {
    RASTER *raster = makeAbcd(0x18000, -0x20000);
    RANDOM_seed(99);
    const int32_t next = RANDOM_rand15();
    RANDOM_seed(99);
    RASTER *clone = RASTER_clone(raster);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(RANDOM_rand15(), next);  // cloning takes no random draw
    EXPECT_TRUE(RASTER_equals(raster, clone));
    EXPECT_EQ(clone->position, 0x18000);
    EXPECT_EQ(clone->speed, -0x20000);
    EXPECT_NE(clone->colors, raster->colors);

    clone->colors[3] = 0x010101;
    EXPECT_FALSE(RASTER_equals(raster, clone));
    ASSERT_TRUE(RASTER_copyInto(raster, clone));
    EXPECT_TRUE(RASTER_equals(raster, clone));

    RASTER *other = RASTER_new();  // 256 entries: neither equal nor copyable
    other->position = 0x70000;
    EXPECT_FALSE(RASTER_equals(raster, other));
    EXPECT_FALSE(RASTER_copyInto(raster, other));
    EXPECT_EQ(other->position, 0x70000);
    EXPECT_FALSE(RASTER_equals(raster, nullptr));
    EXPECT_EQ(RASTER_clone(nullptr), nullptr);

    ASSERT_TRUE(RASTER_clear(clone));
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(clone->colors[i], 0u);
    EXPECT_EQ(raster->colors[0], A);
    RASTER_delete(&raster);
    RASTER_delete(&clone);
    RASTER_delete(&other);
}
