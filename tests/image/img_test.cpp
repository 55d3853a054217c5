/*
 * Checks the image type's allocation, pixel access, whole-image passes, blits, fills and lines.
 * Clipping is tested with tables that pair a request with the rectangle or pixels that must
 * result, and the destination is compared in full so that stray writes show. The faster bulk
 * operations are compared with a plain version of the same rule or with repeated single calls. In
 * the two-image calls the source comes first. A request clipped away to nothing still succeeds;
 * false is for missing images or arguments that do not fit.
 */
#include "image/img.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/image.h"

namespace {
// Pixel (x, y) of a source pattern: distinct and never 0 unless asked.
uint32_t pattern(int32_t x, int32_t y) { return 0x010000u * static_cast<uint32_t>(y + 1) + static_cast<uint32_t>(x + 1); }

// Rows lie back to back without padding, so pixel (x, y) is at y * width + x. No value is 0, so a
// keyed blit copies the whole pattern unless a test sets a pixel to 0 itself.
void fillPattern(IMG *img) {
    for (int32_t y = 0; y < img->height; ++y)
        for (int32_t x = 0; x < img->width; ++x) img->pixels[y * img->width + x] = pattern(x, y);
}

// The channel rule written the plain way, for checking the byte-wise passes.
uint32_t addPlain(uint32_t p, uint32_t c) {
    // Only the three low channels are built up, so the top byte comes out as 0. A channel sum of
    // 0x90 + 0x80 = 0x110 is cut to 0xFF before it is shifted back and cannot spill into its
    // neighbour.
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        const uint32_t v = ((p >> s) & 0xFF) + ((c >> s) & 0xFF);
        out |= (v > 255 ? 255 : v) << s;
    }
    return out;
}
// The difference is signed so that going below zero can be seen: 0x10 - 0x80 is -112 and becomes
// 0. In unsigned arithmetic it would look like a huge value.
uint32_t subPlain(uint32_t p, uint32_t c) {
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        const int32_t v = static_cast<int32_t>((p >> s) & 0xFF) - static_cast<int32_t>((c >> s) & 0xFF);
        out |= static_cast<uint32_t>(v < 0 ? 0 : v) << s;
    }
    return out;
}
}  // namespace

TEST(Img, NewAndSetSize) {
    IMG *img = IMG_new();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 16);
    EXPECT_EQ(img->height, 16);
    EXPECT_EQ(img->x, 0);
    EXPECT_EQ(img->y, 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(img->pixels[i], 0u);
    // Fills the image first; otherwise the check after the same-size call would pass on pixels
    // that were already 0.
    IMG_clear(img, 0x123456);
    EXPECT_TRUE(IMG_setSize(img, 16, 16));  // same size still clears
    for (int i = 0; i < 256; ++i) ASSERT_EQ(img->pixels[i], 0u);
    EXPECT_TRUE(IMG_setSize(img, 3, 2));
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    // A refused size must leave the old image usable, so the width is read again afterwards.
    EXPECT_FALSE(IMG_setSize(img, -1, 4));
    EXPECT_EQ(img->width, 3);
    EXPECT_TRUE(IMG_setSize(img, 0, 5));  // empty, but still a buffer
    EXPECT_TRUE(IMG_clear(img, 1));
    IMG_delete(&img);
    EXPECT_EQ(img, nullptr);
    // The first delete set the pointer to null, so a second one on the same variable does nothing.
    IMG_delete(&img);
    IMG_delete(nullptr);
    EXPECT_FALSE(IMG_setSize(nullptr, 4, 4));
}

// Whatever the heap did before: a freed large block (after which glibc hands
// out screen-sized blocks from the heap back to back, 16 bytes apart modulo
// 4 KiB) and a small block still held in front of the images.
struct PlacementCase { int32_t width, height; uintptr_t alignment; };
// The expected alignment changes at 4096 bytes, with 4 bytes a pixel: 1023 pixels take 4092 bytes
// and need 64, 1024 pixels take 4096 and need a whole page.
constexpr PlacementCase kPlacements[] = {
    {1, 1, 64},
    {0, 5, 64},        // empty: still a buffer of its own
    {7, 3, 64},
    {1023, 1, 64},     // 4092 bytes: one pixel short of a page
    {1024, 1, 4096},   // exactly a page
    {512, 16, 4096},   // the scroller's strips
    {256, 256, 4096},  // the screen and the images the present copies between
    {3, 1367, 4096},   // not a whole number of pages
};

TEST(Img, PixelsStartOnALineOrAPageWhateverTheHeapDidBefore) {
    for (const size_t held : {size_t{24}, size_t{1000}, size_t{4000}}) {
        // The pointer variable is volatile so that the compiler cannot drop the allocation and its
        // release as a pair without effect.
        void *volatile large = std::malloc(size_t{1} << 20);
        std::free(large);
        // Stays allocated while the images are made, so its size shifts where later heap blocks
        // can start.
        void *volatile inFront = std::malloc(held);
        for (const PlacementCase &c : kPlacements) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " after " << held << " bytes");
            // Both images are alive together, so the second cannot simply reuse the first one's
            // block. Only the first has a colour, so the copy below really has to change the
            // second, except in the empty case.
            Image a(c.width, c.height, 0x123456), b(c.width, c.height);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            const uintptr_t pa = reinterpret_cast<uintptr_t>(a->pixels), pb = reinterpret_cast<uintptr_t>(b->pixels);
            EXPECT_EQ(pa % c.alignment, 0u);
            EXPECT_EQ(pb % c.alignment, 0u);
            EXPECT_EQ(b.countSet(), 0);  // zeroed as before
            EXPECT_TRUE(IMG_copy(a, b));
            EXPECT_TRUE(samePixels(a, b));
        }
        std::free(inFront);
    }
    Image fresh(IMG_new());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fresh->pixels) % 64, 0u);
}

// Coordinates outside the image are no error: a write there succeeds without effect and a read
// gives 0. Only a null image makes the write return false.
TEST(Img, PixelAccessClips) {
    Image a(4, 3);
    EXPECT_TRUE(IMG_setPixel(a, 3, 2, 0xABCDEF));
    EXPECT_EQ(IMG_getPixel(a, 3, 2), 0xABCDEFu);
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
        EXPECT_TRUE(IMG_setPixel(a, x, y, 0xFFFFFF));
        EXPECT_EQ(IMG_getPixel(a, x, y), 0u);
    }
    Image b(4, 3);
    // Index 11 is 2 * 4 + 3, the pixel (3, 2). Comparing whole images shows that no outside write
    // landed elsewhere; unchecked, (4, 0) would hit index 4, which is (0, 1).
    b->pixels[11] = 0xABCDEF;
    EXPECT_EQ(a.all(), b.all());
    EXPECT_EQ(IMG_getPixel(nullptr, 0, 0), 0u);
    EXPECT_FALSE(IMG_setPixel(nullptr, 0, 0, 1));
}

TEST(Img, WholeImagePassesRefuseBadImages) {
    Image a(4, 4, 7), b(4, 5, 9), small(2, 2);
    // The destination is taller and would have room, but a copy wants equal sizes.
    EXPECT_FALSE(IMG_copy(a, b));
    EXPECT_EQ(b.at(0, 0), 9u);
    EXPECT_FALSE(IMG_and(b, a));  // destination smaller than the source
    EXPECT_EQ(a.at(0, 0), 7u);
    EXPECT_FALSE(IMG_copy(nullptr, a));
    EXPECT_FALSE(IMG_clear(nullptr, 0));
    EXPECT_FALSE(IMG_addColor(nullptr, 1));
    EXPECT_FALSE(IMG_subColor(nullptr, 1));
    EXPECT_FALSE(IMG_fillRect(nullptr, 0, 0, 1, 1, 1));
    EXPECT_FALSE(IMG_blit(nullptr, a, 0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(IMG_blit(a, nullptr, 0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(IMG_drawHLine(nullptr, 0, 0, 1, 1));
    EXPECT_TRUE(IMG_copy(a, a));
    Image c(4, 4, 0x0F0F0F);
    EXPECT_TRUE(IMG_copy(c, a));
    EXPECT_EQ(a.all(), c.all());
    Image d(4, 4, 0x00FF0F);
    // The result goes into the second image: 0x0F0F0F and 0x00FF0F leave 0x000F0F.
    EXPECT_TRUE(IMG_and(d, a));
    EXPECT_EQ(a.at(3, 3), 0x000F0Fu);
}

// A plain 32-bit addition would give 0x1112090, with carries running from green into red and out
// of the top. Here red and green stop at 0xFF and blue becomes 0x90. In the subtraction blue stops
// at 0 and must not borrow from green.
TEST(Img, ChannelPassesSaturateWithoutCarries) {
    Image a(1, 1, 0x90A010);
    IMG_addColor(a, 0x808080);
    EXPECT_EQ(a.at(0, 0), 0xFFFF90u);
    Image b(1, 1, 0x90A010);
    IMG_subColor(b, 0x808080);
    EXPECT_EQ(b.at(0, 0), 0x102000u);
}

TEST(Img, ChannelPassesMatchThePlainRule) {
    // Odd sizes leave a remainder after the vector part; stray top bytes in
    // pixels and colours must come out as 0.
    std::mt19937 rng(7);
    for (auto [w, h] : {std::pair{256, 256}, {17, 3}, {1, 1}, {5, 7}}) {
        for (int round = 0; round < 4; ++round) {
            Image a(w, h), b(w, h);
            std::vector<uint32_t> original(static_cast<size_t>(w) * h);
            // Full 32-bit values, so the top bytes are filled as well.
            for (auto &p : original) p = rng();
            std::copy(original.begin(), original.end(), a->pixels);
            std::copy(original.begin(), original.end(), b->pixels);
            const uint32_t color = rng();
            IMG_addColor(a, color);
            IMG_subColor(b, color);
            for (size_t i = 0; i < original.size(); ++i) {
                ASSERT_EQ(a->pixels[i], addPlain(original[i], color)) << w << "x" << h << " at " << i;
                ASSERT_EQ(b->pixels[i], subPlain(original[i], color)) << w << "x" << h << " at " << i;
            }
        }
    }
}

// The first six numbers are the request, the rest is what must be left after clipping. In "source
// corner negative" three columns and two rows fall off the source, so the copy starts at source
// (0, 0), the destination corner moves from (4, 4) to (7, 6), and 3x3 pixels remain of 6x5.
struct BlitCase {
    const char *what;
    int32_t sx, sy, dx, dy, w, h;
    int32_t firstSrcX, firstSrcY, firstDstX, firstDstY, copiedW, copiedH;  // copiedW = 0: nothing
};
// Cutting one side has to move the other by the same amount: with dx = -5 the copy starts at
// source column 5, and 15 of the 20 columns remain. The last row holds values whose plain 32-bit
// sums would overflow.
const BlitCase kBlits[] = {
    {"inside", 1, 1, 2, 3, 4, 2, 1, 1, 2, 3, 4, 2},
    {"cut at the destination's left", 0, 0, -5, 0, 20, 1, 5, 0, 0, 0, 15, 1},
    {"ends exactly at the left edge", 0, 0, -5, 0, 5, 1, 0, 0, 0, 0, 0, 0},
    {"ends one past the left edge", 0, 0, -5, 0, 6, 1, 5, 0, 0, 0, 1, 1},
    {"source corner negative", -3, -2, 4, 4, 6, 5, 0, 0, 7, 6, 3, 3},
    {"past the source's right", 18, 0, 0, 0, 10, 2, 18, 0, 0, 0, 2, 2},
    {"past the destination's bottom", 0, 0, 0, 30, 4, 4, 0, 0, 0, 30, 4, 2},
    {"beyond the destination", 0, 0, 32, 0, 4, 4, 0, 0, 0, 0, 0, 0},
    {"beyond the source", 20, 0, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0},
    {"negative size", 0, 0, 0, 0, -4, 4, 0, 0, 0, 0, 0, 0},
    {"extreme values do not overflow", INT32_MAX, 0, INT32_MIN, 0, INT32_MAX, 1, 0, 0, 0, 0, 0, 0},
};

TEST(Img, BlitClipsInTheDocumentedOrder) {
    for (bool opaque : {false, true}) {
        for (const auto &c : kBlits) {
            SCOPED_TRACE(testing::Message() << c.what << (opaque ? " (opaque)" : ""));
            Image src(20, 10), dst(32, 32, 0xEEEEEE);
            fillPattern(src);
            // The cases that copy this corner tell the two blits apart: the keyed one leaves
            // 0xEEEEEE there, the opaque one writes 0.
            src->pixels[0] = 0;  // a keyed pixel at the source's corner
            auto fn = opaque ? IMG_blitOpaque : IMG_blit;
            // The result is true even for the rows that copy nothing.
            EXPECT_TRUE(fn(src, dst, c.sx, c.sy, c.dx, c.dy, c.w, c.h));
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t x = 0; x < 32; ++x) {
                    // Position within the expected rectangle; a negative value lies left of it or
                    // above it.
                    const int32_t col = x - c.firstDstX, row = y - c.firstDstY;
                    uint32_t want = 0xEEEEEE;
                    if (c.copiedW > 0 && col >= 0 && col < c.copiedW && row >= 0 && row < c.copiedH) {
                        const uint32_t p = src.at(c.firstSrcX + col, c.firstSrcY + row);
                        if (p || opaque) want = p;
                    }
                    ASSERT_EQ(dst.at(x, y), want) << x << "," << y;
                }
        }
    }
}

TEST(Img, BlitKeysOnZero) {
    Image zeros(4, 4), dst(4, 4, 0x555555);
    IMG_blit(zeros, dst, 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(dst.all(), std::vector<uint32_t>(16, 0x555555));
    IMG_blitOpaque(zeros, dst, 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(dst.all(), std::vector<uint32_t>(16, 0));
}

TEST(Img, OverlappingBlitInOneImageRunsInReadingOrder) {
    // Copying a rectangle one pixel right and down within one image repeats
    // the first source pixel along the diagonal, as a pixel-by-pixel copy does.
    for (bool opaque : {false, true}) {
        Image a(6, 6), want(6, 6);
        fillPattern(a);
        fillPattern(want);
        // Pixel (0, 0) is written to (1, 1) and is read from there again for (2, 2). A copy that
        // saved the source first would put the old (1, 1) there instead.
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t col = 0; col < 4; ++col)
                want->pixels[(row + 1) * 6 + col + 1] = want->pixels[row * 6 + col];
        (opaque ? IMG_blitOpaque : IMG_blit)(a, a, 0, 0, 1, 1, 4, 4);
        EXPECT_EQ(a.all(), want.all());
    }
}

TEST(Img, RowAndColumnWrap) {
    Image src(256, 1), dst(256, 2);
    fillPattern(src);
    // All three offsets are 250 modulo 256. The first six source pixels fill columns 250 to 255
    // and the rest go on from column 0.
    for (int32_t offset : {250, -6, 250 + 256 * 3}) {
        SCOPED_TRACE(offset);
        IMG_clear(dst, 0);
        EXPECT_TRUE(IMG_blitRowWrap(src, dst, 0, 1, offset));
        for (int32_t i = 0; i < 6; ++i) ASSERT_EQ(dst.at(250 + i, 1), pattern(i, 0));
        for (int32_t i = 6; i < 256; ++i) ASSERT_EQ(dst.at(i - 6, 1), pattern(i, 0));
        for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(dst.at(x, 0), 0u);
    }
    // A source wider than the destination: only the destination's width is used.
    Image wide(10, 1), narrow(4, 1, 0x999999);
    fillPattern(wide);
    // A source pixel of 0 is skipped here too. At offset 1, source pixel i goes to (i + 1) % 4, so
    // pixel 1 leaves column 2 as it was and pixel 3 wraps round to column 0.
    wide->pixels[1] = 0;
    IMG_blitRowWrap(wide, narrow, 0, 0, 1);
    EXPECT_EQ(narrow.all(), (std::vector<uint32_t>{pattern(3, 0), pattern(0, 0), 0x999999, pattern(2, 0)}));
    // Offsets wrap but row numbers do not: source row 1 and destination row -1 do not exist, so
    // the calls are refused.
    EXPECT_FALSE(IMG_blitRowWrap(wide, narrow, 1, 0, 0));
    EXPECT_FALSE(IMG_blitRowWrap(wide, narrow, 0, -1, 0));

    Image col(1, 5), target(2, 5);
    fillPattern(col);
    // The offset -2 is 3 modulo the height of 5, so source pixel 0 lands in row 3 and pixel 2 in
    // row 0.
    EXPECT_TRUE(IMG_blitColumnWrap(col, target, 0, 1, -2));
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(target.at(1, (i + 3) % 5), pattern(0, i));
    EXPECT_FALSE(IMG_blitColumnWrap(col, target, 1, 0, 0));
    EXPECT_FALSE(IMG_blitColumnWrap(col, target, 0, 2, 0));
    EXPECT_FALSE(IMG_blitColumnWrap(nullptr, target, 0, 0, 0));
}

// A run of columns gives the pixels of one column copy after the other: for
// sources shorter and taller than the destination, offsets in and out of range,
// runs longer than the copy's pieces, and one image as source and destination.
TEST(Img, ColumnRunMatchesOneColumnAfterTheOther) {
    // Offsets are drawn from lowest up to lowest + spread - 1. With 100 and 141 the largest is
    // 240, so a strip 16 high ends in row 255 and just does not wrap; with 200 and 56, offsets
    // above 240 do.
    struct Case { int32_t sw, sh, dw, dh, srcCol, dstCol, count; bool same; int32_t lowest, spread; };
    constexpr Case kCases[] = {
        {512, 16, 256, 256, 0, 0, 256, false, -500, 1000},   // the show's strip onto the screen
        {512, 16, 256, 256, 300, 7, 130, false, -500, 1000}, // a run that starts inside both
        {512, 16, 256, 256, 0, 0, 256, false, 100, 141},     // the show's wave: no column reaches the top
        {512, 16, 256, 256, 0, 0, 256, false, 200, 56},      // some columns wrap in the last rows
        {8, 40, 8, 16, 1, 0, 7, false, -500, 1000},          // source taller than the room
        {4, 3, 4, 5, 0, 0, 0, false, -500, 1000},            // nothing to copy
        {40, 30, 40, 30, 3, 20, 17, true, -500, 1000},       // one image: column by column
    };
    std::mt19937 random(11);
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " run " << c.count);
        Image source(c.sw, c.sh), runDestination(c.dw, c.dh), oneByOne(c.dw, c.dh);
        // About a third of the pixels are 0, so the run has keyed gaps to skip.
        for (IMG *img : {static_cast<IMG *>(source), static_cast<IMG *>(runDestination)})
            for (int32_t i = 0; i < img->width * img->height; ++i) img->pixels[i] = random() % 3 ? random() : 0;
        // Both destinations start with the same random content, so a gap that was wrongly
        // overwritten shows up in the comparison.
        std::copy(runDestination->pixels, runDestination->pixels + c.dw * c.dh, oneByOne->pixels);
        std::vector<int32_t> offsets(static_cast<size_t>(c.count));
        for (int32_t &o : offsets) o = c.lowest + static_cast<int32_t>(random() % static_cast<uint32_t>(c.spread));
        if (c.same) {
            // The run reads what it has already written, as the single copies do.
            Image copy(c.dw, c.dh);
            // The run changes the image it reads from, so the single copies need their own image,
            // duplicated before the run starts.
            std::copy(runDestination->pixels, runDestination->pixels + c.dw * c.dh, copy->pixels);
            ASSERT_TRUE(IMG_blitColumnsWrap(runDestination, runDestination, c.srcCol, c.dstCol, c.count, offsets.data()));
            for (int32_t i = 0; i < c.count; ++i) IMG_blitColumnWrap(copy, copy, c.srcCol + i, c.dstCol + i, offsets[i]);
            EXPECT_TRUE(samePixels(runDestination, copy));
            continue;
        }
        ASSERT_TRUE(IMG_blitColumnsWrap(source, runDestination, c.srcCol, c.dstCol, c.count, offsets.data()));
        for (int32_t i = 0; i < c.count; ++i) IMG_blitColumnWrap(source, oneByOne, c.srcCol + i, c.dstCol + i, offsets[i]);
        EXPECT_TRUE(samePixels(runDestination, oneByOne));
    }
    // A run reaching past either image is refused whole.
    Image source(4, 4, 0x111111), destination(4, 4);
    const int32_t offsets[3] = {0, 0, 0};
    // Two of the three columns would fit, since 2 + 3 passes the width of 4 by one. The source is
    // nonzero throughout, so the count of 0 at the end shows that not even those were copied.
    EXPECT_FALSE(IMG_blitColumnsWrap(source, destination, 2, 0, 3, offsets));
    EXPECT_FALSE(IMG_blitColumnsWrap(source, destination, 0, 2, 3, offsets));
    EXPECT_FALSE(IMG_blitColumnsWrap(source, destination, -1, 0, 1, offsets));
    EXPECT_FALSE(IMG_blitColumnsWrap(source, destination, 0, 0, 1, nullptr));
    EXPECT_EQ(destination.countSet(), 0);
}

struct FillCase {
    const char *what;
    int32_t x, y, w, h;
    int32_t wantX, wantY, wantW, wantH;
};
// A cut at the origin takes away from the size: -10 + 15 leaves 5. At the far corner, 256 - 250
// and 256 - 253 leave 6 by 3. The whole-image row starts far outside and still reaches past 256,
// though its corner and size are near the limits of the range.
const FillCase kFills[] = {
    {"cut at the origin", -10, -10, 15, 15, 0, 0, 5, 5},
    {"negative width fills nothing", -10, -10, -5, 15, 0, 0, 0, 0},
    {"cut at the far corner", 250, 253, 20, 20, 250, 253, 6, 3},
    {"ends at the left edge", -4, 0, 4, 4, 0, 0, 0, 0},
    {"extreme values do not overflow", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0},
    {"whole image", INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX, 0, 0, 256, 256},
};

TEST(Img, FillRectClips) {
    for (const auto &c : kFills) {
        SCOPED_TRACE(c.what);
        Image a(256, 256);
        EXPECT_TRUE(IMG_fillRect(a, c.x, c.y, c.w, c.h, 0xC0FFEE));
        for (int32_t y = 0; y < 256; ++y)
            for (int32_t x = 0; x < 256; ++x) {
                // An expected size of 0 makes this false everywhere, so those cases demand an
                // untouched image.
                const bool inside = x >= c.wantX && x < c.wantX + c.wantW && y >= c.wantY && y < c.wantY + c.wantH;
                ASSERT_EQ(a.at(x, y), inside ? 0xC0FFEEu : 0u) << x << "," << y;
            }
    }
}

// The pixels are listed from the first end to the second, but the test compares finished images,
// so the plotting order itself is not checked.
struct LineCase {
    const char *what;
    int32_t x1, y1, x2, y2;
    std::vector<std::pair<int32_t, int32_t>> pixels;
};

TEST(Img, LinesPlotTheErrorAccumulatorPixels) {
    // A tie goes towards the line's second end, so direction matters: from (0, 0) to (4, 2) the
    // point at x = 3 has y = 2, on the way back it has y = 1. In the clipped case the columns left
    // of the image still count for the slope; starting afresh at the edge could light other
    // pixels.
    const LineCase cases[] = {
        {"x-major", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"x-major reversed", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"one pixel", 5, 5, 5, 5, {{5, 5}}},
        {"y-major", 1, 0, 2, 4, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"y-major reversed", 2, 4, 1, 0, {{2, 4}, {2, 3}, {1, 2}, {1, 1}, {1, 0}}},
        {"anti-diagonal", 0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {"clipped: one end outside", -2, 7, 5, 4, {{0, 6}, {1, 6}, {2, 5}, {3, 5}, {4, 4}, {5, 4}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Image a(8, 8), want(8, 8);
        for (auto [x, y] : c.pixels) want->pixels[y * 8 + x] = 0xFFFFFF;
        EXPECT_TRUE(IMG_drawLine(a, c.x1, c.y1, c.x2, c.y2, 0xFFFFFF));
        EXPECT_EQ(a.all(), want.all());
    }
    Image row(256, 8);
    IMG_drawLine(row, -10, 5, 300, 5, 0x123456);
    for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(row.at(x, 5), 0x123456u);
    EXPECT_FALSE(IMG_drawLine(nullptr, 0, 0, 3, 3, 1));
}

// The row comes first, then the two ends, which may be in either order and are both included: 7
// and 3 fill the five columns 3 to 7. Spans entirely outside the image succeed and draw nothing.
TEST(Img, HorizontalSpan) {
    Image a(256, 4);
    EXPECT_TRUE(IMG_drawHLine(a, 2, 300, -5, 0xFF));
    for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(a.at(x, 2), 0xFFu);
    Image b(256, 4);
    EXPECT_TRUE(IMG_drawHLine(b, -1, 0, 10, 0xFF));
    EXPECT_TRUE(IMG_drawHLine(b, 4, 0, 10, 0xFF));
    EXPECT_TRUE(IMG_drawHLine(b, 0, 300, 400, 0xFF));
    EXPECT_EQ(b.all(), std::vector<uint32_t>(256 * 4, 0));
    EXPECT_TRUE(IMG_drawHLine(b, 1, 7, 3, 0xAA));
    for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(b.at(x, 1), (x >= 3 && x <= 7) ? 0xAAu : 0u);
}
