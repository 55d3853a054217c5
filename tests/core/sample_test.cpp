/*
 * Exercises a growable array of 32-bit integers through its C functions, from storage and
 * arithmetic to ramps, text, searching and resampling. The tests mostly fill an Array, call an
 * operation and compare the whole contents through items(), so a stray write inside the count
 * shows up too. Operations that share a signature, and the ramps, run from tables whose rows name
 * themselves in the failure trace. Refused calls are checked by their result, and often by the
 * contents staying as they were.
 */
#include "core/sample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Owns a SAMPLE for the length of a test.
struct Array {
    // Initialised here so that both constructors start from a new, empty array; the list
    // constructor then only has to push.
    SAMPLE *a = SAMPLE_new();
    Array() = default;
    Array(std::initializer_list<int32_t> items) {
        for (int32_t v : items) SAMPLE_push(a, v);
    }
    // SAMPLE_delete takes the pointer's address because it also sets the pointer to null.
    ~Array() {
        if (a) SAMPLE_delete(&a);
    }
    // Copies only the slots below count. After a reserve to 0, items is null and count is 0, which
    // gives an empty vector.
    std::vector<int32_t> items() const { return std::vector<int32_t>(a->items, a->items + a->count); }
};
using V = std::vector<int32_t>;
}  // namespace

TEST(Sample, NewArrayAndGrowth) {
    Array x;
    ASSERT_NE(x.a, nullptr);
    EXPECT_EQ(x.a->count, 0);
    EXPECT_EQ(x.a->capacity, 32);
    // Exactly fills the first 32 slots; the push after the loop is the one that has to grow the
    // storage, and it doubles it to 64.
    for (int i = 0; i < 32; ++i) SAMPLE_push(x.a, i);
    EXPECT_EQ(x.a->capacity, 32);
    EXPECT_TRUE(SAMPLE_push(x.a, 32));
    EXPECT_EQ(x.a->capacity, 64);
    EXPECT_EQ(SAMPLE_get(x.a, 32), 32);
    EXPECT_EQ(SAMPLE_get(x.a, 0), 0);

    // Unlike push, setCount grows to exactly the size asked for: doubling from 64 would have ended
    // at 65536. Old items survive and the new slots read as zero.
    EXPECT_TRUE(SAMPLE_setCount(x.a, 44100));
    EXPECT_EQ(x.a->capacity, 44100);
    EXPECT_EQ(SAMPLE_get(x.a, 32), 32);
    for (int i = 33; i < 44100; ++i) ASSERT_EQ(x.a->items[i], 0);
}

TEST(Sample, LoweringAndRaisingTheCountKeepsTheSlots) {
    Array x;
    SAMPLE_setCount(x.a, 20);
    for (int i = 0; i < 20; ++i) SAMPLE_set(x.a, i, 100 + i);
    SAMPLE_setCount(x.a, 10);
    EXPECT_EQ(SAMPLE_get(x.a, 10), 0);  // beyond the count: refused
    // Lowering the count only hides slots 10 to 19, so raising it again brings back 119 in slot
    // 19. Contrast SAMPLE_reserve, which drops what it cuts off.
    SAMPLE_setCount(x.a, 20);
    EXPECT_EQ(SAMPLE_get(x.a, 19), 119);
    EXPECT_FALSE(SAMPLE_setCount(x.a, -1));
    EXPECT_EQ(x.a->count, 20);
}

TEST(Sample, ReserveExactlyAndToZero) {
    Array x{1, 2, 3, 4};
    // The argument is the exact new capacity, smaller ones included, so items 3 and 4 are lost
    // here and do not return when the capacity grows to 5.
    EXPECT_TRUE(SAMPLE_reserve(x.a, 2));  // cuts the count
    EXPECT_EQ(x.items(), (V{1, 2}));
    EXPECT_EQ(x.a->capacity, 2);
    EXPECT_TRUE(SAMPLE_reserve(x.a, 5));
    SAMPLE_setCount(x.a, 5);
    EXPECT_EQ(x.items(), (V{1, 2, 0, 0, 0}));  // slots past the old count are zero
    EXPECT_TRUE(SAMPLE_reserve(x.a, 0));
    EXPECT_EQ(x.a->items, nullptr);
    EXPECT_EQ(x.a->count, 0);
    EXPECT_FALSE(SAMPLE_push(x.a, 7));  // no storage
    EXPECT_EQ(x.a->count, 0);
    EXPECT_FALSE(SAMPLE_reserve(x.a, -3));
    EXPECT_TRUE(SAMPLE_setCount(x.a, 3));  // setCount does not need storage
    EXPECT_EQ(x.items(), (V{0, 0, 0}));
}

TEST(Sample, RefusesMissingArraysAndIndices) {
    Array x{5, 6};
    EXPECT_EQ(SAMPLE_get(x.a, -1), 0);
    EXPECT_EQ(SAMPLE_get(x.a, 2), 0);
    EXPECT_FALSE(SAMPLE_set(x.a, 2, 9));
    EXPECT_EQ(x.items(), (V{5, 6}));
    EXPECT_EQ(SAMPLE_get(nullptr, 0), 0);
    EXPECT_FALSE(SAMPLE_push(nullptr, 1));
    EXPECT_FALSE(SAMPLE_add(x.a, nullptr));
    EXPECT_FALSE(SAMPLE_add(nullptr, x.a));
    EXPECT_FALSE(SAMPLE_clear(nullptr));
    EXPECT_EQ(SAMPLE_indexOfMax(nullptr), -1);
    EXPECT_FALSE(SAMPLE_line(nullptr, 0, 0, 1, 1));
    // Both forms of nothing are accepted: no address at all, and the address of a null pointer.
    SAMPLE_delete(nullptr);
    SAMPLE *none = nullptr;
    SAMPLE_delete(&none);
    SAMPLE *a = SAMPLE_new();
    SAMPLE_delete(&a);
    EXPECT_EQ(a, nullptr);
}

TEST(Sample, CopyRangeHandlesOverlapAndBounds) {
    Array x{1, 2, 3, 4, 5, 6};
    // Arguments are source, destination, length, source position, destination position. Copying
    // first to last here would overwrite items 2 and 3 before they were read and give 1, 2, 1, 2,
    // 1, 2.
    EXPECT_TRUE(SAMPLE_copyRange(x.a, x.a, 4, 0, 2));  // forward overlap: last to first
    EXPECT_EQ(x.items(), (V{1, 2, 1, 2, 3, 4}));
    EXPECT_TRUE(SAMPLE_copyRange(x.a, x.a, 4, 2, 0));  // backward overlap
    EXPECT_EQ(x.items(), (V{1, 2, 3, 4, 3, 4}));
    Array y{0, 0, 0};
    EXPECT_TRUE(SAMPLE_copyRange(x.a, y.a, 2, 4, 1));
    EXPECT_EQ(y.items(), (V{0, 3, 4}));
    struct Bad { int32_t n, sp, dp; };
    // In turn: the source range ends at 7 of 6 items, the destination range ends at 4 of 3, then a
    // negative start on either side. A refused copy must not write a part of the range.
    for (const Bad &b : {Bad{3, 4, 0}, Bad{2, 0, 2}, Bad{1, -1, 0}, Bad{1, 0, -1}}) {
        EXPECT_FALSE(SAMPLE_copyRange(x.a, y.a, b.n, b.sp, b.dp));
        EXPECT_EQ(y.items(), (V{0, 3, 4}));
    }
    EXPECT_TRUE(SAMPLE_copyRange(x.a, y.a, 0, 6, 3));  // an empty range at the very end
}

TEST(Sample, TwoArrayArithmeticCoversTheCommonLength) {
    Array big, half;
    SAMPLE_setCount(big.a, 44100);
    SAMPLE_setCount(half.a, 22050);
    for (int i = 0; i < 44100; ++i) big.a->items[i] = 1;
    for (int i = 0; i < 22050; ++i) half.a->items[i] = 2;
    // Only the first 22050 items have a partner and become 3; the rest of the longer array keeps
    // its 1.
    SAMPLE_add(big.a, half.a);
    EXPECT_EQ(big.a->items[22049], 3);
    EXPECT_EQ(big.a->items[22050], 1);
    EXPECT_EQ(big.a->items[44099], 1);

    Array a{INT32_MAX, 65536, -3}, b{1, 65536, 7};
    SAMPLE_add(a.a, b.a);
    EXPECT_EQ(a.items(), (V{INT32_MIN, 131072, 4}));  // wraps in 32 bits
    SAMPLE_multiplyBy(a.a, b.a);
    EXPECT_EQ(a.items(), (V{INT32_MIN, 0, 28}));  // 2^17 * 2^16 keeps its low 32 bits
}

// One call of an operation that takes an array and a single integer; the shared signature lets one
// loop run them all.
struct ScalarCase {
    const char *what;
    bool (*op)(SAMPLE *, int32_t);
    int32_t argument;
    V before, after;
};
// Divide and shift differ on negative items: -7 divided by 4 gives -1, while -7 shifted right by 2
// gives -2. In normalize the factor 10/3 is held slightly too small and the product is floored, so
// 3 becomes 9 but -3 becomes -10. Rotations take the argument modulo the count: 6 to the left on 4
// items is 2.
const ScalarCase kScalar[] = {
    {"divide truncates", SAMPLE_divide, 4, {-7, 7, 3}, {-1, 1, 0}},
    {"divide by a power of two truncates at the extremes", SAMPLE_divide, 4,
     {INT32_MIN, INT32_MIN + 1, -5, -4, -1, 0, INT32_MAX},
     {INT32_MIN / 4, (INT32_MIN + 1) / 4, -1, -1, 0, 0, INT32_MAX / 4}},
    {"divide by 2^30", SAMPLE_divide, 1 << 30, {INT32_MIN, -(1 << 30) - 1, -1, INT32_MAX}, {-2, -1, 0, 1}},
    {"divide by 1 keeps every item", SAMPLE_divide, 1, {INT32_MIN, -1, INT32_MAX}, {INT32_MIN, -1, INT32_MAX}},
    {"divide by a divisor that is no power of two", SAMPLE_divide, 6, {-13, -6, 13}, {-2, -1, 2}},
    {"divide INT32_MIN by -1 wraps", SAMPLE_divide, -1, {INT32_MIN, 5}, {INT32_MIN, -5}},
    {"shift right floors", SAMPLE_shiftRight, 2, {-7, 7}, {-2, 1}},
    {"shift right by 32 is by 0", SAMPLE_shiftRight, 32, {-7, 7}, {-7, 7}},
    {"shift left wraps", SAMPLE_shiftLeft, 31, {1, 3}, {INT32_MIN, INT32_MIN}},
    {"multiply wraps", SAMPLE_multiply, 65536, {65536, -2}, {0, -131072}},
    {"normalize: positive peak falls one short", SAMPLE_normalize, 10, {3, -3}, {9, -10}},
    {"normalize leaves silence alone", SAMPLE_normalize, 10, {0, 0}, {0, 0}},
    {"rotate right by 1", SAMPLE_rotateRight, 1, {1, 2, 3, 4}, {4, 1, 2, 3}},
    {"rotate right modulo count", SAMPLE_rotateRight, 5, {1, 2, 3, 4}, {4, 1, 2, 3}},
    {"rotate left by 1", SAMPLE_rotateLeft, 1, {1, 2, 3, 4}, {2, 3, 4, 1}},
    {"rotate left modulo count", SAMPLE_rotateLeft, 6, {1, 2, 3, 4}, {3, 4, 1, 2}},
};

TEST(Sample, ScalarOperations) {
    for (const auto &c : kScalar) {
        SCOPED_TRACE(c.what);
        Array x;
        for (int32_t v : c.before) SAMPLE_push(x.a, v);
        EXPECT_TRUE(c.op(x.a, c.argument));
        EXPECT_EQ(x.items(), c.after);
    }
}

TEST(Sample, ScalarOperationsRefuseTheirBadArguments) {
    struct Bad { bool (*op)(SAMPLE *, int32_t); int32_t argument; };
    // 32 is still a valid shift, counting as 0, so 33 is the first one refused. Rotations refuse
    // negative amounts rather than turning the other way.
    for (const Bad &b : {Bad{SAMPLE_divide, 0}, Bad{SAMPLE_shiftRight, 33}, Bad{SAMPLE_shiftLeft, 33},
                         Bad{SAMPLE_rotateRight, -1}, Bad{SAMPLE_rotateLeft, -1}}) {
        Array x{1, 2, 3};
        EXPECT_FALSE(b.op(x.a, b.argument));
        EXPECT_EQ(x.items(), (V{1, 2, 3}));
        // The argument 1 is valid for each of these operations, so only the null array can cause
        // the refusal.
        EXPECT_FALSE(b.op(nullptr, 1));
    }
}

TEST(Sample, NormalizeHitsTheExtremes) {
    // The peak product needs more than 64 bits before the shift.
    Array x{1, -1};
    SAMPLE_normalize(x.a, INT32_MIN);
    EXPECT_EQ(x.items(), (V{INT32_MIN, INT32_MIN}));  // +2^31 keeps its low 32 bits: 0x80000000
    Array y{INT32_MIN, 1 << 30};
    // The peak is the largest magnitude, here 2^31 from INT32_MIN, which has no positive
    // counterpart in 32 bits. 2^30 is half of it and gives 16383.5, floored to 16383.
    SAMPLE_normalize(y.a, 32767);
    EXPECT_EQ(y.items(), (V{-32767, 16383}));
}

TEST(Sample, RescaleFloorsTheScaledOffsetOfAnySlope) {
    struct Case { const char *why; V items; int32_t low, high; V want; };
    // The smallest item maps to low, and the others add their offset from it times the slope,
    // floored. The large slopes are written in units of 2^-32, so -2^32 means -1: item 0 lies 2^31
    // above INT32_MIN and lands on INT32_MAX - 2^31 = -1.
    const Case kCases[] = {
        {"slope -10/3: -3.33 floors to -4", {0, 1, 3}, 0, -10, {0, -4, -10}},
        {"slope 10/3, rounded down: 3 * slope falls short of 10", {0, 1, 3}, 0, 10, {0, 3, 9}},
        {"the whole range turned over: slope -2^32", {INT32_MIN, 0, INT32_MAX}, INT32_MAX, INT32_MIN,
         {INT32_MAX, -1, INT32_MIN}},
        {"the whole range onto itself: slope 2^32", {INT32_MAX, INT32_MIN, 0}, INT32_MIN, INT32_MAX,
         {INT32_MAX, INT32_MIN, 0}},
        {"the steepest slope, 2^64 - 2^32", {0, 1}, INT32_MIN, INT32_MAX, {INT32_MIN, INT32_MAX}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        Array x;
        for (int32_t v : c.items) SAMPLE_push(x.a, v);
        EXPECT_TRUE(SAMPLE_rescale(x.a, c.low, c.high));
        EXPECT_EQ(x.items(), c.want);
    }
}

TEST(Sample, ExtremesAndTheirIndices) {
    Array x{5, 9, 9, 1};
    // Among equal items the first index wins, for the minimum as well.
    EXPECT_EQ(SAMPLE_indexOfMax(x.a), 1);
    EXPECT_EQ(SAMPLE_indexOfMin(x.a), 3);
    EXPECT_EQ(SAMPLE_max(x.a), 9);
    EXPECT_EQ(SAMPLE_min(x.a), 1);
    Array ties{2, 1, 1, 2};
    EXPECT_EQ(SAMPLE_indexOfMin(ties.a), 1);
    EXPECT_EQ(SAMPLE_indexOfMax(ties.a), 0);
    Array empty;
    EXPECT_EQ(SAMPLE_indexOfMax(empty.a), -1);
    EXPECT_EQ(SAMPLE_indexOfMin(empty.a), -1);
    // An empty array gives 0, which a real item may also be; only the index of -1 tells the two
    // apart.
    EXPECT_EQ(SAMPLE_min(empty.a), 0);
    EXPECT_EQ(SAMPLE_max(empty.a), 0);
}

// A ramp from item x0 with value y0 to item x1 with value y1, and the whole array expected
// afterwards.
struct LineCase {
    const char *what;
    int32_t count, x0, y0, x1, y1;
    V want;
};
// When values change faster than items, each item after the first gets the value half a step
// early. From 0 to 10 over two steps of 5, the items are 2.5 and 7.5, rounded to 3 and 8, so y1
// itself is not reached. With x0 equal to x1 only y0 is written.
const LineCase kLines[] = {
    {"falling ramp", 10, 0, 32767, 9, 0, {32767, 30946, 27305, 23665, 20024, 16383, 12742, 9102, 5461, 1820}},
    {"ends swapped, values not", 10, 9, 32767, 0, 0,
     {32767, 30946, 27305, 23665, 20024, 16383, 12742, 9102, 5461, 1820}},
    {"last value short of y1", 3, 0, 0, 2, 10, {0, 3, 8}},
    {"x-major", 5, 0, 0, 4, 2, {0, 1, 1, 2, 2}},
    {"flat", 4, 0, 7, 3, 7, {7, 7, 7, 7}},
    {"one item, different values", 3, 1, 5, 1, 900, {0, 5, 0}},  // must end
    {"one item, extreme values", 1, 0, INT32_MIN, 0, INT32_MAX, {INT32_MIN}},
    {"sub-range", 5, 1, -4, 3, 4, {0, -4, -2, 2, 0}},
};

TEST(Sample, LineWritesTheIntegerRamp) {
    for (const auto &c : kLines) {
        SCOPED_TRACE(c.what);
        Array x;
        // Fresh slots are zero, so items outside the ramp must still be 0, as the sub-range row
        // expects.
        SAMPLE_setCount(x.a, c.count);
        EXPECT_TRUE(SAMPLE_line(x.a, c.x0, c.y0, c.x1, c.y1));
        EXPECT_EQ(x.items(), c.want);
    }
}

TEST(Sample, LineRefusesEndsOutsideTheArray) {
    Array x{1, 2, 3};
    EXPECT_FALSE(SAMPLE_line(x.a, -1, 0, 2, 0));
    // x1 is inclusive, so 3 is already one past the end of three items.
    EXPECT_FALSE(SAMPLE_line(x.a, 0, 0, 3, 0));
    EXPECT_EQ(x.items(), (V{1, 2, 3}));
}

TEST(Sample, TextRoundTrip) {
    Array x{3, -40, 2147483647, INT32_MIN};
    char *text = SAMPLE_toText(x.a);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "SAMPLE { 4\n3\n-40\n2147483647\n-2147483648\n}\n");
    SAMPLE *back = SAMPLE_fromText(text);
    // The text is the caller's to free. Freeing it before the comparison also shows that the
    // parsed array does not depend on it.
    std::free(text);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(SAMPLE_equals(back, x.a));
    SAMPLE_delete(&back);

    Array empty;
    text = SAMPLE_toText(empty.a);
    EXPECT_STREQ(text, "SAMPLE { 0 }\n");
    std::free(text);

    // The reader skips whatever surrounds the word, the brace and the numbers, takes as many
    // numbers as announced and ignores the rest, so no closing brace is needed.
    SAMPLE *loose = SAMPLE_fromText("junk SAMPLE x { 3 : 1, -2 ; 30 tail");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(std::vector<int32_t>(loose->items, loose->items + loose->count), (V{1, -2, 30}));
    SAMPLE_delete(&loose);
    EXPECT_EQ(SAMPLE_fromText("SAMPLE { 3 1 2"), nullptr);  // fewer numbers than announced
    EXPECT_EQ(SAMPLE_fromText("no word here { 1 1"), nullptr);
}

TEST(Sample, CloneEqualsInsertRemoveFind) {
    Array x{1, 2, 3};
    SAMPLE *copy = SAMPLE_clone(x.a);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SAMPLE_equals(copy, x.a));
    SAMPLE_set(copy, 2, 4);
    EXPECT_FALSE(SAMPLE_equals(copy, x.a));
    SAMPLE_delete(&copy);

    EXPECT_TRUE(SAMPLE_insert(x.a, 9, 0));
    // Arguments are value, then index. An index equal to the count appends; with five items, 6 is
    // past even that.
    EXPECT_TRUE(SAMPLE_insert(x.a, 8, 4));
    EXPECT_FALSE(SAMPLE_insert(x.a, 7, 6));
    EXPECT_EQ(x.items(), (V{9, 1, 2, 3, 8}));
    EXPECT_TRUE(SAMPLE_remove(x.a, 1));
    EXPECT_FALSE(SAMPLE_remove(x.a, 4));
    EXPECT_EQ(x.items(), (V{9, 2, 3, 8}));
    EXPECT_EQ(SAMPLE_find(x.a, 3, 0), 2);
    EXPECT_EQ(SAMPLE_find(x.a, 3, 3), -1);
    EXPECT_EQ(SAMPLE_find(x.a, 9, 4), -1);
    // The inserted items are those from before the call: the four old ones go in after the first
    // 9, and the old tail 2, 3, 8 follows.
    EXPECT_TRUE(SAMPLE_insertAll(x.a, x.a, 1));  // into itself
    EXPECT_EQ(x.items(), (V{9, 9, 2, 3, 8, 2, 3, 8}));
    EXPECT_TRUE(SAMPLE_reverse(x.a));
    EXPECT_EQ(x.items(), (V{8, 3, 2, 8, 3, 2, 9, 9}));
}

TEST(Sample, MatchingOffsets) {
    Array a{1, 2, 3, 4}, b{3, 4, 5};
    // The offset is where b starts within a: at 2, b's 3 and 4 meet a's 3 and 4, and b's 5 hangs
    // over the end uncounted.
    EXPECT_EQ(SAMPLE_countMatches(a.a, b.a, 2), 2);
    EXPECT_EQ(SAMPLE_countMatches(a.a, b.a, -2), 0);
    EXPECT_EQ(SAMPLE_bestOffset(a.a, b.a), 2);
    Array c{1, 2}, d{9, 1};
    EXPECT_EQ(SAMPLE_bestOffset(c.a, d.a), -1);  // b starts one before a
    Array none{7, 7};
    EXPECT_EQ(SAMPLE_bestOffset(c.a, none.a), -2);  // nothing matches: -b.count
}

TEST(Sample, RescaleResampleAndScaledAdds) {
    Array x{0, 5, 10};
    EXPECT_TRUE(SAMPLE_rescale(x.a, -100, 100));
    EXPECT_EQ(x.items(), (V{-100, 0, 100}));

    Array up{1, 2, 3};
    // New item i reads old item i * old count / new count, rounded down: doubling repeats each
    // item, and halving takes items 0, 2 and 4. Asking for the present count is refused.
    EXPECT_TRUE(SAMPLE_resample(up.a, 6));
    EXPECT_EQ(up.items(), (V{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(up.a->capacity, 6);
    EXPECT_TRUE(SAMPLE_resample(up.a, 3));
    EXPECT_EQ(up.items(), (V{1, 2, 3}));
    EXPECT_FALSE(SAMPLE_resample(up.a, 3));
    EXPECT_FALSE(SAMPLE_resample(up.a, 0));

    Array a{10, 10}, b{3, -3};
    // Adds b * 1 / 2, so 3 and -3 contribute 1 and -1.
    EXPECT_TRUE(SAMPLE_addScaled(a.a, b.a, 1, 2));
    EXPECT_EQ(a.items(), (V{11, 9}));  // truncating division
    EXPECT_FALSE(SAMPLE_addScaled(a.a, b.a, 1, 0));
    // The factor has 16 fraction bits, so 32768 is one half. Starting from 11 and 9 also shows
    // that the refused zero divisor changed nothing.
    EXPECT_TRUE(SAMPLE_addFixed(a.a, b.a, 32768));
    EXPECT_EQ(a.items(), (V{12, 7}));  // (32768 * -3) >> 16 floors to -2
}
