#include "vector/vec2d.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "core/sine.h"
#include "tests/support/image.h"

namespace {

struct RotateCase { int32_t x, y, angle, wantX, wantY; };
constexpr RotateCase kRotate[] = {
    {  16,   0,    0,  16,   0 },  // angle 0 leaves the point untouched
    { 100,   0,  128,  70,  70 },
    {  10,   0,  256,   0,   9 },  // table peak 32766 floors the result
    { -10,   0,  256,   0, -10 },  // the floor is not symmetric in sign
    {   8,   8, 1024,   7,   7 },  // a full turn is not a no-op
    {  -8,  -8, 1024,  -8,  -8 },
    {   4,  -4,  512,  -4,   3 },
    {  10,   0,   -1,   9,   0 },  // negative angles turn back; -1 reads entry 1023
};

TEST(Vec2d, RotateFollowsFixedPointRule) {
    for (const auto &c : kRotate) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " by " << c.angle);
        VEC2D v{c.x, c.y, 0x123456};
        ASSERT_EQ(VEC2D_rotate(&v, c.angle), &v);
        EXPECT_EQ(v.x, c.wantX);
        EXPECT_EQ(v.y, c.wantY);
        EXPECT_EQ(v.color, 0x123456u);
    }
}

// Where the 32-bit products of the rule cannot overflow, the result is the
// plain 32-bit formula; beyond that the products and sums wrap at 32 bits, as
// the rule's arithmetic does, without undefined behaviour.
TEST(Vec2d, RotateMatches32BitFormulaInRangeAndWrapsBeyond) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coordinate(-32767, 32767), angle(-4096, 4096);
    for (int i = 0; i < 20000; ++i) {
        const int32_t x = coordinate(rng), y = coordinate(rng), a = angle(rng);
        if (a == 0) continue;
        const int32_t s = SINE_table[a & SINE_mask], k = SINE_table[(a + 256) & SINE_mask];
        VEC2D v{x, y, 0};
        VEC2D_rotate(&v, a);
        ASSERT_EQ(v.x, (k * x - s * y) >> 15) << x << "," << y << " by " << a;
        ASSERT_EQ(v.y, (s * x + k * y) >> 15) << x << "," << y << " by " << a;
    }
    VEC2D big{1 << 24, -(1 << 24), 0};
    VEC2D_rotate(&big, 256);  // 32766 << 24 wraps to 254 << 24, which is -2^25 as a signed word
    EXPECT_EQ(big.x, -1024);
    EXPECT_EQ(big.y, -1024);
    VEC2D extreme{INT32_MAX, INT32_MIN, 0};
    VEC2D_rotate(&extreme, 512);  // -32766 x (2^31 - 1) wraps to 32766, and 32766 x 2^31 to 0
    EXPECT_EQ(extreme.x, 0);
    EXPECT_EQ(extreme.y, 0);
}

TEST(Vec2d, ArithmeticWrapsAndDivisionTruncates) {
    VEC2D v{-7, 7, 0xFF};
    VEC2D_divide(&v, 2);
    EXPECT_EQ(v.x, -3);
    EXPECT_EQ(v.y, 3);
    VEC2D low{INT32_MIN, 6, 0};
    VEC2D_divide(&low, -1);  // the one quotient that does not fit wraps instead of trapping
    EXPECT_EQ(low.x, INT32_MIN);
    EXPECT_EQ(low.y, -6);
    VEC2D f{2, 3, 0};
    VEC2D big{INT32_MAX, -4, 0};
    VEC2D_scaleBy(&big, &f);
    EXPECT_EQ(big.x, -2);
    EXPECT_EQ(big.y, -12);
    VEC2D a{3, -4, 1}, b{10, 20, 2};
    VEC2D_addTo(&a, &b);
    EXPECT_EQ(b.x, 13);
    EXPECT_EQ(b.y, 16);
    EXPECT_EQ(b.color, 2u);
    EXPECT_EQ(VEC2D_lengthSquared(&a), 25);
    EXPECT_EQ(VEC2D_compareX(&a, &b), -10);
    EXPECT_EQ(VEC2D_compareY(&a, &b), -20);
}

TEST(Vec2d, RefusalsPrintTheReportAndChangeNothing) {
    VEC2D v{5, 6, 7};
    testing::internal::CaptureStdout();
    EXPECT_EQ(VEC2D_lengthSquared(nullptr), -1);
    EXPECT_EQ(VEC2D_divide(&v, 0), nullptr);
    EXPECT_EQ(VEC2D_addTo(nullptr, &v), nullptr);
    EXPECT_FALSE(VEC2D_equals(&v, nullptr));
    EXPECT_EQ(VEC2D_clone(nullptr), nullptr);
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += "VEC2D error\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.y, 6);
}

TEST(Vec2d, PlotRotatedLeavesTheVectorAlone) {
    Image image(32, 32);
    VEC2D v{10, 0, 0xABCDEF}, offset{5, 5, 0};
    EXPECT_TRUE(VEC2D_plotRotated(&v, 256, &offset, image));
    EXPECT_EQ(image.at(5, 14), 0xABCDEFu);
    EXPECT_EQ(image.countSet(), 1);
    EXPECT_EQ(v.x, 10);
    EXPECT_EQ(v.y, 0);
}

}  // namespace
