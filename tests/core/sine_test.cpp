#include "core/sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

struct Entry { int32_t index, value; };
constexpr Entry kEntries[] = {
    {0, 0},        {1, 201},      {2, 402},      {3, 603},      {10, 2009},
    {64, 12539},   {128, 23170},
    {129, 23312},  // single-precision steps; double precision gives 23311
    {183, 29535},  // likewise; double gives 29534
    {192, 30273},  {255, 32766},  {256, 32766},  // the mirrored quarter repeats the peak
    {320, 30195},  {384, 23027},  {448, 12353},  {511, 0},      {512, 0},
    {640, -23170}, {767, -32766}, {768, -32766}, {896, -23027}, {1023, 0},
};

TEST(Sine, TellingEntries) {
    for (const auto &e : kEntries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(SINE_table[e.index], e.value);
    }
}

TEST(Sine, ShapeRules) {
    int32_t high = 0, low = 0;
    for (int i = 0; i < 1024; ++i) {
        high = std::max<int32_t>(high, SINE_table[i]);
        low = std::min<int32_t>(low, SINE_table[i]);
    }
    EXPECT_EQ(high, 32766);
    EXPECT_EQ(low, -32766);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(SINE_table[i] + SINE_table[512 + i], 0) << i;
    // Mirroring about 511 - i, not 512 - i, makes 255 and 256 share the peak and leaves 511 at 0.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(SINE_table[i], SINE_table[511 - i]) << i;
}

// The value rounded to single precision, also on 32-bit x86, whose x87 unit
// keeps every intermediate in 80 bits until it is stored.
namespace {
float rounded(float value) {
    volatile float stored = value;
    return stored;
}
}  // namespace

TEST(Sine, FirstQuarterFollowsTheSinglePrecisionRule) {
    const float twoPi = static_cast<float>(2.0 * std::numbers::pi);
    for (int i = 0; i < 256; ++i) {
        const float angle = rounded(rounded(twoPi * static_cast<float>(i)) / 1024.0f);
        const float product = rounded(32767.0f * rounded(std::sin(angle)));
        ASSERT_EQ(SINE_table[i], static_cast<int32_t>(std::floor(rounded(product + 0.5f)))) << i;
    }
}

TEST(Sine, AnglesWrapThroughTheMask) {
    EXPECT_EQ(SINE_mask, 1023);
    EXPECT_EQ(SINE_size, 1024);
    EXPECT_EQ(SINE_table[(0 + 256) & SINE_mask], 32766);  // cosine of 0
    EXPECT_EQ(SINE_table[(768 + 256) & SINE_mask], 0);    // cosine of 768
    // Masking wraps negative angles as well: -256 & 1023 is 768.
    EXPECT_EQ(SINE_table[-1 & SINE_mask], 0);             // angle -1 reads entry 1023
    EXPECT_EQ(SINE_table[-256 & SINE_mask], -32766);
}
