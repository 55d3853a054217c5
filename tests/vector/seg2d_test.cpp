/*
 * Checks single line segments: drawing, transforming, copying, and the box and crossing tests
 * between two of them. A segment points to two separate points, so the tests watch both the values
 * and the identity of those points. makeSegment gives the ends complementary colours, which
 * exposes a mix-up between them.
 */
#include "vector/seg2d.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/image.h"
#include "vector/vec2d.h"

namespace {

struct SegmentDeleter {
    // SEG2D_delete takes the address of a pointer, here that of the by-value parameter.
    void operator()(SEG2D *segment) const { SEG2D_delete(&segment); }
};
using Segment = std::unique_ptr<SEG2D, SegmentDeleter>;

// The end colour is the start colour inverted within 24 bits: 0x0000FF gives 0xFFFF00, and the
// default white gives black.
Segment makeSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color = 0xFFFFFF) {
    Segment segment(SEG2D_new());
    *segment->start = VEC2D{x1, y1, color};
    *segment->end = VEC2D{x2, y2, ~color & 0xFFFFFF};
    return segment;
}

// A new segment runs from (0, 0) to (1, 1) in white, so it is visible without any setup.
TEST(Seg2d, DefaultSegmentDrawsItsTwoPixelsWhite) {
    Segment segment(SEG2D_new());
    Image image(4, 4);
    ASSERT_TRUE(SEG2D_draw(segment.get(), image));
    EXPECT_EQ(image.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(image.at(1, 1), 0xFFFFFFu);
    EXPECT_EQ(image.countSet(), 2);
}

TEST(Seg2d, DrawsInTheStartColour) {
    Segment segment = makeSegment(1, 2, 5, 2, 0x102030);
    Image image(8, 4);
    SEG2D_draw(segment.get(), image);
    for (int32_t x = 1; x <= 5; ++x) EXPECT_EQ(image.at(x, 2), 0x102030u) << x;
    // Five pixels in total means that both ends are drawn and that nothing lands outside the line.
    EXPECT_EQ(image.countSet(), 5);
}

TEST(Seg2d, TransformsMoveBothEndsAndKeepColours) {
    Segment segment = makeSegment(1, 1, 4, -2, 0x0000FF);
    const VEC2D factor{2, 3, 0};
    SEG2D_scaleBy(segment.get(), &factor);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array{segment->start->x, segment->start->y, segment->end->x, segment->end->y}),
              (std::array{2, 3, 8, -6}));
    const VEC2D offset{5, -3, 0};
    SEG2D_translate(segment.get(), &offset);
    EXPECT_EQ((std::array{segment->start->x, segment->start->y, segment->end->x, segment->end->y}),
              (std::array{7, 0, 13, -9}));
    EXPECT_EQ(segment->start->color, 0x0000FFu);
    EXPECT_EQ(segment->end->color, 0xFFFF00u);
}

TEST(Seg2d, CopiesAreValuesNotReferences) {
    Segment source = makeSegment(1, 2, 3, 4, 0x111111);
    Segment copy(SEG2D_clone(source.get()));
    Segment target(SEG2D_new());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->start, source->start);
    EXPECT_TRUE(SEG2D_equals(copy.get(), source.get()));
    // Copying into a segment writes through its existing points instead of replacing them, so
    // pointers held elsewhere, such as in an object's point list, stay valid.
    VEC2D *keptStart = target->start;
    SEG2D_copyInto(source.get(), target.get());
    EXPECT_EQ(target->start, keptStart);
    EXPECT_TRUE(SEG2D_equals(target.get(), source.get()));
    // Changing the source afterwards tells a real copy from one that shares its end point.
    source->end->x = 99;
    EXPECT_FALSE(SEG2D_equals(copy.get(), source.get()));
    EXPECT_EQ(SEG2D_copyInto(nullptr, target.get()), nullptr);
}

// The rotated and moved end is (8, 5), so the line covers y 2 to 5 in column 8, four pixels, while
// the stored end stays at (4, 0).
TEST(Seg2d, DrawTransformedLeavesTheSegmentAlone) {
    Segment segment = makeSegment(0, 0, 4, 0, 0x00FF00);
    Image image(16, 16);
    const VEC2D offset{8, 2, 0};
    ASSERT_TRUE(SEG2D_drawTransformed(segment.get(), 256, &offset, image));
    // (4, 0) turned a quarter clockwise is (0, 3) after the floor.
    for (int32_t y = 2; y <= 5; ++y) EXPECT_EQ(image.at(8, y), 0x00FF00u) << y;
    EXPECT_EQ(image.countSet(), 4);
    EXPECT_EQ(segment->end->x, 4);
    EXPECT_EQ(segment->end->y, 0);
}

// Both arrays hold x1, y1, x2, y2.
struct PairCase { int32_t a[4], b[4]; bool boxes, crosses; const char *why; };
// Touching counts as meeting, for boxes and segments alike, and a flat segment's box of zero
// height still overlaps. In the last row b lies inside a's box but runs parallel to it, five to
// the right, so the box test alone cannot prove a crossing.
constexpr PairCase kPairs[] = {
    {{0, 0, 4, 4}, {4, 4, 8, 0}, true, true, "shared end point"},
    {{0, 0, 8, 8}, {0, 8, 8, 0}, true, true, "an X"},
    {{0, 0, 8, 0}, {0, 2, 8, 2}, false, false, "parallel, apart"},
    {{0, 0, 4, 0}, {2, 0, 9, 0}, true, true, "collinear, overlapping"},
    {{0, 0, 2, 0}, {5, 0, 9, 0}, false, false, "collinear, apart"},
    {{0, 0, 4, 4}, {6, 0, 10, -4}, false, false, "lines cross outside both"},
    {{0, 0, 10, 10}, {5, 0, 6, 1}, true, false, "boxes meet, segments do not"},
};

TEST(Seg2d, BoxesAndCrossings) {
    for (const auto &c : kPairs) {
        SCOPED_TRACE(c.why);
        Segment a = makeSegment(c.a[0], c.a[1], c.a[2], c.a[3]);
        Segment b = makeSegment(c.b[0], c.b[1], c.b[2], c.b[3]);
        EXPECT_EQ(SEG2D_boxesOverlap(a.get(), b.get()), c.boxes);
        // Both tests are repeated with the segments swapped, since the answer must not depend on
        // their order.
        EXPECT_EQ(SEG2D_boxesOverlap(b.get(), a.get()), c.boxes);
        EXPECT_EQ(SEG2D_intersects(a.get(), b.get()), c.crosses);
        EXPECT_EQ(SEG2D_intersects(b.get(), a.get()), c.crosses);
    }
    // A missing segment on either side gives false.
    Segment a = makeSegment(0, 0, 1, 1);
    EXPECT_FALSE(SEG2D_boxesOverlap(a.get(), nullptr));
    EXPECT_FALSE(SEG2D_intersects(nullptr, a.get()));
}

}  // namespace
