/*
 * Checks the packed colour arithmetic against a table of hand-worked results, then against
 * addPlain and subPlain, which handle one channel at a time. The same two models judge both the
 * single-pixel functions, over every pair of channel values, and the row functions, over short
 * runs at several offsets. Inputs often carry random top bytes, and results must come out as if
 * those were 0.
 */
#include "image/rgb888.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

// got already holds the result: the calls run while the table is being built, and the loop merely
// compares.
struct ColorCase {
    const char *what;
    uint32_t got, want;
};

TEST(Rgb888, ChannelArithmetic) {
    // Fractions are dropped: 255 * 128 / 256 is 127.5 and gives 0x7F, and the average of 0xFF and
    // 0x00 is 0x7F as well. For shade, 0x105 counts as 5, so 0x10 becomes 0x15.
    const ColorCase cases[] = {
        {"add saturates per channel", RGB888_add(0x80FF10, 0x80FF10), 0xFFFF20},
        {"sub floors per channel", RGB888_sub(0x102030, 0x203010), 0x000020},
        {"average rounds down", RGB888_average(0xFFFFFF, 0x000001), 0x7F7F80},
        {"mix weight 0", RGB888_mix(0x123456, 0xABCDEF, 0), 0x123456},
        {"mix weight 256", RGB888_mix(0x123456, 0xABCDEF, 256), 0xABCDEF},
        {"mix truncates", RGB888_mix(0x000000, 0xFFFFFF, 128), 0x7F7F7F},
        {"mix of white and white", RGB888_mix(0xFFFFFF, 0xFFFFFF, 100), 0xFFFFFF},  // red products reach 0xFF000000
        {"shade down to black", RGB888_shade(0x808080, -0x90), 0x000000},
        {"shade up to white", RGB888_shade(0x808080, 0x90), 0xFFFFFF},
        {"shade uses the low byte", RGB888_shade(0x101010, 0x105), 0x151515},
        {"brighten", RGB888_brighten(0x0000F0, 0x20), 0x2020FF},
        {"darken", RGB888_darken(0x30FF00, 0x40), 0x00BF00},
        {"make masks to 8 bits", RGB888_make(0x112, -1, 0x34), 0x12FF34},
        {"to BGR", RGB888_toBGR(0x102030), 0x302010},
        {"from BGR", RGB888_fromBGR(0x302010), 0x102030},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Rgb888, TopByteOfArgumentsIsIgnored) {
    const uint32_t a = 0x102030, b = 0x405060, top = 0xFF000000;
    EXPECT_EQ(RGB888_add(a | top, b | top), RGB888_add(a, b));
    EXPECT_EQ(RGB888_sub(a | top, b), RGB888_sub(a, b));
    EXPECT_EQ(RGB888_average(a | top, b | top), RGB888_average(a, b));
    EXPECT_EQ(RGB888_mix(a | top, b | top, 77), RGB888_mix(a, b, 77));
    EXPECT_EQ(RGB888_toBGR(a | top), RGB888_toBGR(a));
    EXPECT_EQ(RGB888_shade(a | top, -5), RGB888_shade(a, -5));
}

TEST(Rgb888, ToBytesIsRedGreenBlue) {
    uint8_t bytes[3] = {};
    // The function must return the buffer it was given; this compares the pointers, and the lines
    // below check the contents.
    EXPECT_EQ(RGB888_toBytes(0xFF123456, bytes), bytes);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x56);
}

namespace {
// The per-channel rules as stated, one channel at a time.
uint32_t addPlain(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        // The clamp has to come before the shift: 0x80 + 0x80 is 0x100, whose extra bit would
        // otherwise land in the next channel.
        result |= std::min<uint32_t>(sum, 255) << shift;
    }
    return result;
}

uint32_t subPlain(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        // The values are unsigned, so 0x10 - 0x20 would wrap to a huge number; the comparison
        // turns it into 0.
        result |= (x > y ? x - y : 0) << shift;
    }
    return result;
}
}  // namespace

// The add works on the whole word at once, so every pair of channel values
// is tried in every channel, beside random neighbours and top bytes whose
// carries must not leak in.
TEST(Rgb888, AddAndSubMatchThePerChannelRuleForEveryChannelPair) {
    std::mt19937 rng(3);
    for (uint32_t p = 0; p < 256; ++p)
        for (uint32_t q = 0; q < 256; ++q)
            for (int shift = 0; shift <= 16; shift += 8) {
                // The tested byte is cut out of a random word and replaced by p. The other
                // channels and the top byte stay random, so carries or borrows from them would
                // show.
                const uint32_t a = (rng() & ~(0xFFu << shift)) | p << shift;
                const uint32_t b = (rng() & ~(0xFFu << shift)) | q << shift;
                ASSERT_EQ(RGB888_add(a, b), addPlain(a, b)) << std::hex << a << " + " << b;
                ASSERT_EQ(RGB888_sub(a, b), subPlain(a, b)) << std::hex << a << " - " << b;
            }
}

// Lengths below, at and past whole blocks, from unaligned starts, with the
// destination also the first source as the blit and the glow use it.
TEST(Rgb888, RowKernelsMatchThePixelRules) {
    std::mt19937 rng(5);
    // Length 0 is included and must do nothing. Each step of start moves the run by 4 bytes, which
    // varies its alignment.
    for (size_t n = 0; n <= 13; ++n)
        for (size_t start = 0; start < 4; ++start) {
            SCOPED_TRACE(testing::Message() << n << " pixels from " << start);
            std::vector<uint32_t> a(start + n), b(start + n), to(start + n);
            for (size_t i = 0; i < a.size(); ++i) a[i] = rng(), b[i] = rng();
            const uint32_t color = rng();

            RGB888_addRow(to.data() + start, a.data() + start, b.data() + start, n);
            // Copies are needed because the calls below overwrite their input, while a must keep
            // the original values for the comparison.
            std::vector<uint32_t> same = a;
            RGB888_addRow(same.data() + start, same.data() + start, b.data() + start, n);
            std::vector<uint32_t> plus = a, minus = a;
            RGB888_addColorRow(plus.data() + start, n, color);
            RGB888_subColorRow(minus.data() + start, n, color);
            for (size_t i = start; i < start + n; ++i) {
                ASSERT_EQ(to[i], addPlain(a[i], b[i])) << i;
                ASSERT_EQ(same[i], addPlain(a[i], b[i])) << i;
                ASSERT_EQ(plus[i], addPlain(a[i], color)) << i;
                ASSERT_EQ(minus[i], subPlain(a[i], color)) << i;
            }
            // The colour rows work in place, so a write before the run would change these pixels.
            // They still hold random top bytes, which even adding black would clear.
            for (size_t i = 0; i < start; ++i) ASSERT_EQ(plus[i], a[i]) << "before the run";
        }
}
