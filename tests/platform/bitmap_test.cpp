// The frame handoff's conversions: each form a backend takes is the screen
// exactly, for every width the wide paths split differently, and touches
// nothing past a row's pixels.
#include "platform/bitmap.h"
#include "platform/host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Widths around the 4-, 8- and 16-pixel steps and their plain ends.
constexpr int32_t kWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 33, 255, 256};

// The generator comes in by reference, so each call carries its sequence on. The tests seed it
// with constants, so a failing case comes back with the same pixels on the next run.
std::vector<uint32_t> randomPixels(std::mt19937 &random, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    for (uint32_t &p : pixels) p = random();  // top bytes set too: no form keeps them
    return pixels;
}

TEST(Bitmap, ToPixelsUndoesFromPixelsForEveryWidth) {
    std::mt19937 random(11);
    for (int32_t width : kWidths) {
        for (int32_t height : {1, 2, 5}) {
            // A padding of 12 bytes leaves three whole elements after a row's pixels. It has to be
            // a multiple of 4, since got is sized and indexed by pitch / 4.
            for (int32_t padding : {0, 12}) {
                SCOPED_TRACE(testing::Message() << width << "x" << height << " padding " << padding);
                const std::vector<uint32_t> pixels = randomPixels(random, width, height);
                // Exact size: the sanitizers see a load past the last row.
                std::vector<uint8_t> bits(BITMAP_bytes(width, height));
                BITMAP_fromPixels(pixels.data(), width, height, bits.data());
                const int32_t pitch = width * 4 + padding;
                // The filler's top byte is 0xEE and a converted pixel's is 0, so a pixel left
                // unwritten, or padding written over, cannot pass for the right value.
                std::vector<uint32_t> got(static_cast<size_t>(pitch / 4 * height), 0xEEEEEEEEu);
                BITMAP_toPixels(bits.data(), width, height, got.data(), pitch);
                for (int32_t y = 0; y < height; ++y) {
                    // Looks into the bitmap itself: the round trip alone would still match if both
                    // conversions made the same mistake, such as swapped channels or rows in the
                    // wrong order.
                    ASSERT_EQ(BITMAP_pixel(BITMAP_row(bits.data(), width, height, y), width - 1),
                              pixels[static_cast<size_t>(y * width + width - 1)] & 0xFFFFFFu);
                    for (int32_t x = 0; x < pitch / 4; ++x) {
                        const uint32_t want = x < width ? pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu
                                                        : 0xEEEEEEEEu;
                        ASSERT_EQ(got[static_cast<size_t>(y * (pitch / 4) + x)], want) << "at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// Taking a frame, with or without the clear, gives the form the plain
// conversion gives, and the clear leaves every screen pixel the colour.
TEST(Bitmap, TakingAFrameIsTheConversionThenTheClear) {
    std::mt19937 random(5);
    for (int32_t width : kWidths) {
        for (bool clear : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << (clear ? " clearing" : ""));
            const int32_t height = 3, pitch = width * 4 + 8;
            const std::vector<uint32_t> pixels = randomPixels(random, width, height);
            std::vector<uint8_t> wantBits(BITMAP_bytes(width, height));
            BITMAP_fromPixels(pixels.data(), width, height, wantBits.data());
            std::vector<uint32_t> wantTexture(static_cast<size_t>(pitch / 4 * height), 0xEEEEEEEEu);
            BITMAP_toPixels(wantBits.data(), width, height, wantTexture.data(), pitch);
            // The clear must set whole words: the screen's random top bytes have to become the
            // colour's 0 as well.
            const std::vector<uint32_t> cleared(pixels.size(), 0x00C0FFEEu);

            std::vector<uint32_t> screen(pixels);
            HOST_FRAME frame{screen.data(), width, height, clear, 0x00C0FFEEu};
            // wantBits started as zeros and bits starts as 0xEE, so a byte that both conversions
            // skipped shows up as a difference.
            std::vector<uint8_t> bits(wantBits.size(), 0xEE);
            ASSERT_TRUE(BITMAP_takeBitmap(&frame, bits.data()));
            EXPECT_EQ(bits, wantBits);
            EXPECT_EQ(screen, clear ? cleared : pixels);

            // A clearing take has just wiped the screen, so it is refilled before the next one.
            // The frame points into this vector's buffer; the assignment is of the same size and
            // fits the capacity already there, so the frame is used again as it is.
            screen = pixels;
            std::vector<uint32_t> texture(wantTexture.size(), 0xEEEEEEEEu);
            ASSERT_TRUE(BITMAP_takeTexture(&frame, texture.data(), pitch));
            EXPECT_EQ(texture, wantTexture);
            EXPECT_EQ(screen, clear ? cleared : pixels);

            // The canvas: red, green, blue, 255 in memory order, from the bitmap's own bytes.
            std::vector<uint8_t> wantCanvas;
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    // A bitmap pixel is stored blue first, hence the reversed indices: 0x112233
                    // lies there as 33 22 11 and becomes 11 22 33 FF in the canvas.
                    const uint8_t *p = BITMAP_row(wantBits.data(), width, height, y) + 3 * x;
                    wantCanvas.insert(wantCanvas.end(), {p[2], p[1], p[0], 255});
                }
            screen = pixels;
            // Vectors of different length are unequal, so this also pins BITMAP_canvasBytes to 4 *
            // width * height, 60 bytes at width 5.
            std::vector<uint8_t> canvas(BITMAP_canvasBytes(width, height), 0xEE);
            ASSERT_TRUE(BITMAP_takeCanvas(&frame, canvas.data()));
            EXPECT_EQ(canvas, wantCanvas);
            EXPECT_EQ(screen, clear ? cleared : pixels);
        }
    }
}

// Each case spoils one argument of a 4x2 frame with a pitch of 16 bytes. The buffers keep known
// fillers throughout, so one comparison after each refusal shows a stray write.
TEST(Bitmap, BadArgumentsWriteNothing) {
    std::vector<uint32_t> screen(8, 0x123456u);
    std::vector<uint32_t> out(16, 0xEEEEEEEEu);
    std::vector<uint8_t> bits(4 * 2 * 3, 0x55);
    struct Case { uint32_t *pixels; int32_t width, height, pitch; const char *why; };
    const Case cases[] = {
        {nullptr, 4, 2, 16, "no screen"},
        {screen.data(), 0, 2, 16, "no width"},
        {screen.data(), 4, -1, 16, "negative height"},
        {screen.data(), 4, 2, 12, "pitch shorter than a row"},
        {screen.data(), 4, 2, 18, "pitch not a multiple of 4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The clear is asked for, with colour 0, so a refused take that cleared all the same would
        // turn the screen's 0x123456 into 0.
        HOST_FRAME frame{c.pixels, c.width, c.height, true, 0};
        EXPECT_FALSE(BITMAP_takeTexture(&frame, out.data(), c.pitch));
        // This conversion takes no screen, so the case without one is turned into a null
        // destination. Its only check is that out keeps its filler.
        BITMAP_toPixels(bits.data(), c.width, c.height, c.pixels ? out.data() : nullptr, c.pitch);
        EXPECT_EQ(out, std::vector<uint32_t>(16, 0xEEEEEEEEu));
        EXPECT_EQ(screen, std::vector<uint32_t>(8, 0x123456u));
    }
    // This frame is a good one, so the null argument alone must cause each refusal. The screen
    // must survive too: clearing it after a failed take would lose the picture.
    HOST_FRAME frame{screen.data(), 4, 2, true, 0};
    EXPECT_FALSE(BITMAP_takeTexture(&frame, nullptr, 16));
    EXPECT_FALSE(BITMAP_takeBitmap(&frame, nullptr));
    EXPECT_FALSE(BITMAP_takeBitmap(nullptr, bits.data()));
    EXPECT_FALSE(BITMAP_takeCanvas(&frame, nullptr));
    EXPECT_FALSE(BITMAP_takeCanvas(nullptr, bits.data()));
    EXPECT_EQ(screen, std::vector<uint32_t>(8, 0x123456u));
}

}  // namespace

namespace {

// The plain rule: the rounded mean of each block, channel by channel.
uint32_t blockMean(const std::vector<uint32_t> &pixels, int32_t width, int32_t shrink, int32_t x, int32_t y) {
    // Sums are kept apart by channel, so none carries into its neighbour. The largest block used,
    // 7x7, reaches at most 49 * 255 = 12495.
    uint32_t sum[3] = {0, 0, 0};
    for (int32_t dy = 0; dy < shrink; ++dy)
        for (int32_t dx = 0; dx < shrink; ++dx)
            for (int32_t c = 0; c < 3; ++c)
                sum[c] += pixels[static_cast<size_t>((y * shrink + dy) * width + x * shrink + dx)] >> (8 * c) & 0xFFu;
    const uint32_t n = static_cast<uint32_t>(shrink * shrink);
    uint32_t mean = 0;
    // Adding n / 2 before the division rounds to the nearest: with n = 9, a sum of 4 gives 8 / 9 =
    // 0 and a sum of 5 gives 9 / 9 = 1. The mean stays at or below 255, so the shift keeps it
    // inside its own byte.
    for (int32_t c = 0; c < 3; ++c) mean |= (sum[c] + n / 2) / n << (8 * c);
    return mean;
}

TEST(Bitmap, ShrinkIsTheRoundedMeanOfEachBlock) {
    std::mt19937 random(5);
    for (int32_t shrink : {1, 2, 3, 4, 7}) {
        for (int32_t width : {7, 8, 256}) {
            SCOPED_TRACE(testing::Message() << width << " at 1/" << shrink);
            // The divisions drop columns and rows that fill no whole block: 256 wide at 1/7 gives
            // 36 pixels from 252 columns, and height 9 gives one row from seven.
            const int32_t height = 9, outW = width / shrink, outH = height / shrink;
            const std::vector<uint32_t> pixels = randomPixels(random, width, height);  // top bytes set: never read
            const int32_t toPitch = outW * 4 + 8;
            std::vector<uint32_t> got(static_cast<size_t>(toPitch / 4 * outH), 0xEEEEEEEEu);
            ASSERT_TRUE(BITMAP_shrink(pixels.data(), width, height, width * 4, shrink, got.data(), toPitch));
            for (int32_t y = 0; y < outH; ++y) {
                for (int32_t x = 0; x < outW; ++x)
                    ASSERT_EQ(got[static_cast<size_t>(y * toPitch / 4 + x)], blockMean(pixels, width, shrink, x, y));
                ASSERT_EQ(got[static_cast<size_t>(y * toPitch / 4 + outW)], 0xEEEEEEEEu);  // the pitch's padding untouched
            }
        }
    }
}

TEST(Bitmap, ShrinkRoundsHalfUp) {
    // One block of four: red sums to 1, green to 2, blue to 3, means of 0.25,
    // 0.5 and 0.75.
    const uint32_t block[4] = {0x000000, 0x000000, 0x000000, 0x010203};
    uint32_t got = 0;
    ASSERT_TRUE(BITMAP_shrink(block, 2, 2, 8, 2, &got, 4));
    // With n / 2 = 2 added, red is 3 / 4 = 0, green 4 / 4 = 1 and blue 5 / 4 = 1.
    EXPECT_EQ(got, 0x000101u);
}

// Each call changes one argument of the 2x2 call that ShrinkRoundsHalfUp expects to succeed, and
// to keeps 0xEE only if no refusal wrote a result.
TEST(Bitmap, ShrinkRefusesBadArguments) {
    uint32_t pixels[4] = {1, 2, 3, 4}, to = 0xEEu;
    EXPECT_FALSE(BITMAP_shrink(nullptr, 2, 2, 8, 2, &to, 4));
    EXPECT_FALSE(BITMAP_shrink(pixels, 2, 2, 8, 2, nullptr, 4));
    EXPECT_FALSE(BITMAP_shrink(pixels, 2, 2, 8, 0, &to, 4));
    EXPECT_FALSE(BITMAP_shrink(pixels, 2, 2, 8, 3, &to, 4));   // a block larger than the picture
    EXPECT_FALSE(BITMAP_shrink(pixels, 2, 2, 4, 2, &to, 4));   // a pitch shorter than a row
    EXPECT_FALSE(BITMAP_shrink(pixels, 2, 2, 8, 2, &to, 2));   // a result pitch shorter than its row
    EXPECT_EQ(to, 0xEEu);
}

}  // namespace

namespace {

// Unlike the shrink, this is a plain copy: pixels are compared unmasked, so their random top bytes
// must come through too.
TEST(Bitmap, EnlargeMakesEachPixelABlock) {
    std::mt19937 random(9);
    for (int32_t scale : {1, 2, 3, 8}) {
        for (int32_t width : {1, 5, 256}) {
            SCOPED_TRACE(testing::Message() << width << " at " << scale);
            const int32_t height = 3, padding = 12;
            const std::vector<uint32_t> pixels = randomPixels(random, width, height);
            const int32_t toPitch = width * scale * 4 + padding;
            std::vector<uint32_t> got(static_cast<size_t>(toPitch / 4 * height * scale), 0xEEEEEEEEu);
            ASSERT_TRUE(BITMAP_enlarge(pixels.data(), width, height, width * 4, scale, got.data(), toPitch));
            for (int32_t y = 0; y < height * scale; ++y) {
                const uint32_t *row = got.data() + static_cast<size_t>(y * toPitch / 4);
                // Integer division leads each result pixel back to its source: at scale 3, column
                // 4 of row 7 comes from column 1 of row 2.
                for (int32_t x = 0; x < width * scale; ++x)
                    ASSERT_EQ(row[x], pixels[static_cast<size_t>(y / scale * width + x / scale)]);
                ASSERT_EQ(row[width * scale], 0xEEEEEEEEu);  // the pitch's padding untouched
            }
        }
    }
    // One pixel at scale 2 makes two rows of two pixels, which need a pitch of 8; each call below
    // departs from that in one argument.
    uint32_t one = 1, to[4] = {};
    EXPECT_FALSE(BITMAP_enlarge(nullptr, 1, 1, 4, 2, to, 8));
    EXPECT_FALSE(BITMAP_enlarge(&one, 1, 1, 4, 0, to, 8));
    EXPECT_FALSE(BITMAP_enlarge(&one, 1, 1, 4, 2, to, 4));  // a result row shorter than two pixels
}

}  // namespace
