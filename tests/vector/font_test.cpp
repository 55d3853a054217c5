/*
 * Checks the bitmap font, which copies cells from a glyph sheet to a target image, and the text
 * cursor, which steps round a cycle of characters. The font tests build sheets whose pixel values
 * reveal where they came from, set code and pen on the shared fixture, draw, and then read the
 * target and the new pen position. The cursor tests need no images and make their own cursor. Both
 * parts use tables of cases where wrapping, clipping or overflow matters.
 */
#include "vector/font.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/support/image.h"
#include "vector/cursor.h"

namespace {

// A glyph sheet whose every cell is filled with (its code + 1), so a drawn
// cell tells which code it came from.
IMG *makeSheet(int32_t width, int32_t height, int32_t cell) {
    // The + 1 keeps cell 0 visible, since zero pixels are not drawn. With 16 cells a row, code 65
    // lies in row 4, column 1 and is filled with 4 * 16 + 1 + 1 = 66.
    IMG *sheet = IMG_new();
    IMG_setSize(sheet, width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            IMG_setPixel(sheet, x, y, static_cast<uint32_t>((y / cell) * (width / cell) + x / cell + 1));
    return sheet;
}

// The target is made here but not yet attached to the font; each test sets font->target itself, so
// one can also leave it null.
struct FontFixture : testing::Test {
    FONT *font = FONT_new();
    Image target{64, 32};
    void TearDown() override { FONT_delete(&font); }
};

struct CellCase { int32_t code, wantColor; };
// Covers the first and last cell of a row, the start of the next row, one in the middle and the
// last cell of the sheet.
constexpr CellCase kCells[] = {
    {0, 1}, {15, 16}, {16, 17}, {65, 66}, {255, 256},
};

TEST_F(FontFixture, CodesPickCellsInReadingOrder) {
    font->glyphs = makeSheet(256, 256, 16);
    font->cellWidth = font->cellHeight = 16;
    font->target = target;
    for (const auto &c : kCells) {
        SCOPED_TRACE(c.code);
        font->x = 4;
        font->y = 2;
        font->character = c.code;
        ASSERT_EQ(FONT_drawChar(font), font);
        EXPECT_EQ(font->x, 20);
        EXPECT_EQ(target.at(4, 2), static_cast<uint32_t>(c.wantColor));
        // A 16 x 16 cell drawn at (4, 2) ends at (19, 17). The two checks after this one look just
        // past its right and bottom edges.
        EXPECT_EQ(target.at(19, 17), static_cast<uint32_t>(c.wantColor));
        EXPECT_EQ(target.at(20, 2), 0u);
        EXPECT_EQ(target.at(4, 18), 0u);
        IMG_clear(target, 0);
    }
}

TEST_F(FontFixture, SheetWidthNeedNotBeAMultipleOfTheCell) {
    // 20 pixels wide, cells 6 wide: code 3 starts at x 18 (two columns left),
    // code 4 wraps onto the second band at x 4.
    IMG *sheet = IMG_new();
    IMG_setSize(sheet, 20, 12);
    // Every sheet pixel gets its own value, y * 20 + x + 1, so a drawn pixel tells its exact
    // source position.
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 20; ++x) IMG_setPixel(sheet, x, y, static_cast<uint32_t>(y * 20 + x + 1));
    font->glyphs = sheet;
    font->target = target;
    font->character = 3;
    FONT_drawChar(font);
    // Source pixel (18, 0) holds 19 and (19, 5) holds 120. The third target column stays empty
    // because the sheet ends at x 19.
    EXPECT_EQ(target.at(0, 0), 19u);
    EXPECT_EQ(target.at(1, 5), 5u * 20 + 20);
    EXPECT_EQ(target.at(2, 0), 0u);
    font->character = 4;
    FONT_drawChar(font);
    // The cell offset 4 * 6 = 24 is one full sheet width plus 4, so the source is x 4 in the band
    // starting at y 6. The pen had moved to 6, which is where the cell lands.
    EXPECT_EQ(target.at(6, 0), 6u * 20 + 5);
    EXPECT_EQ(font->x, 12);
}

TEST_F(FontFixture, DefaultCellsAreSixBySix) {
    font->glyphs = makeSheet(60, 6, 6);
    font->target = target;
    FONT_drawChar(font);
    EXPECT_EQ(target.countSet(), 36);
    EXPECT_EQ(target.at(5, 5), 1u);
    EXPECT_EQ(font->x, 6);
}

struct MissCase { int32_t code, x, y; int32_t wantSet; const char *why; };
// wantSet counts the pixels left after clipping: at x 56 only 8 of 16 columns fit into the
// 64-pixel target, and at (-12, -10) a corner of 4 x 6 remains.
constexpr MissCase kMisses[] = {
    {256, 0, 0, 0, "beyond the sheet"},
    {-1, 0, 0, 0, "negative code"},
    {INT32_MAX, 0, 0, 0, "code whose cell position exceeds 32 bits"},
    {1, 56, 0, 8 * 16, "partly off the right edge"},
    {1, -12, -10, 4 * 6, "partly off the top-left corner"},
    {1, 64, 0, 0, "wholly off the target"},
};

TEST_F(FontFixture, CellsOutsideEitherImageAreClippedAndThePenMovesAnyway) {
    font->glyphs = makeSheet(256, 256, 16);
    font->cellWidth = font->cellHeight = 16;
    font->target = target;
    for (const auto &c : kMisses) {
        SCOPED_TRACE(c.why);
        IMG_clear(target, 0);
        font->x = c.x;
        font->y = c.y;
        font->character = c.code;
        FONT_drawChar(font);
        EXPECT_EQ(target.countSet(), c.wantSet);
        // The pen moves by a full cell even if nothing was drawn, so text that starts off the
        // target keeps its spacing.
        EXPECT_EQ(font->x, c.x + 16);
    }
}

TEST_F(FontFixture, ABandFarBelowTheSheetDoesNotWrapBackOntoIt) {
    // Code 2^17 of 2^17-wide cells on a one-pixel sheet starts band 2^34; at
    // 2^30 rows a band, its top row 2^64 must not come out as row 0.
    font->glyphs = makeSheet(1, 1, 1);
    font->cellWidth = 1 << 17;
    font->cellHeight = 1 << 30;
    font->character = 1 << 17;
    font->target = target;
    EXPECT_EQ(FONT_drawChar(font), font);
    EXPECT_EQ(target.countSet(), 0);
    EXPECT_EQ(font->x, 1 << 17);
}

// The background shows through at the zeroed pixel, while its neighbour still gets the colour of
// cell 0.
TEST_F(FontFixture, ZeroGlyphPixelsAreTransparent) {
    font->glyphs = makeSheet(12, 6, 6);
    IMG_setPixel(font->glyphs, 2, 3, 0);
    IMG_clear(target, 0xABCDEF);
    font->target = target;
    FONT_drawChar(font);
    EXPECT_EQ(target.at(2, 3), 0xABCDEFu);
    EXPECT_EQ(target.at(1, 3), 1u);
}

// A missing sheet stops the call before the pen moves; a missing target does not.
TEST_F(FontFixture, MissingGlyphsAreRefusedWithoutMovingThePen) {
    font->target = target;
    EXPECT_EQ(FONT_drawChar(font), nullptr);
    EXPECT_EQ(font->x, 0);
    EXPECT_EQ(FONT_drawChar(nullptr), nullptr);
    font->glyphs = makeSheet(12, 6, 6);
    font->target = nullptr;  // the image library refuses; the pen still moves
    EXPECT_EQ(FONT_drawChar(font), font);
    EXPECT_EQ(font->x, 6);
}

struct StepCase { int32_t position, step, want; };
// The result is the sum modulo 5, brought into 0 to 4: 1 - 7 = -6 gives 4. With INT32_MAX the sum
// 2147483651 no longer fits 32 bits and must still give 1.
constexpr StepCase kSteps[] = {
    {4, 1, 0}, {0, -1, 4}, {0, 12, 2}, {1, -7, 4}, {4, INT32_MAX, 1}, {0, INT32_MIN, 2},
};

TEST(Cursor, StepWrapsBothWays) {
    CURSOR *cursor = CURSOR_new();
    for (const auto &c : kSteps) {
        SCOPED_TRACE(testing::Message() << c.position << " + " << c.step);
        ASSERT_TRUE(CURSOR_set(cursor, "ABCDE", 5, c.step));
        // Has to follow CURSOR_set, which puts the position back to 0.
        cursor->position = c.position;
        CURSOR_step(cursor);
        EXPECT_EQ(cursor->position, c.want);
    }
    CURSOR_delete(&cursor);
    EXPECT_EQ(cursor, nullptr);
}

TEST(Cursor, DefaultsSaveAndRestore) {
    CURSOR *cursor = CURSOR_new();
    EXPECT_STREQ(cursor->text, "PLOV");
    EXPECT_EQ(cursor->length, 4);
    EXPECT_EQ(cursor->step, 1);
    CURSOR_step(cursor);
    CURSOR_save(cursor);
    CURSOR_step(cursor);
    CURSOR_step(cursor);
    EXPECT_EQ(cursor->position, 3);
    CURSOR_restore(cursor);
    EXPECT_EQ(cursor->position, 1);
    // A new text restarts the cycle but keeps the saved position, here 1, which is still a valid
    // index into the two letters.
    CURSOR_set(cursor, "XY", 2, 1);
    EXPECT_EQ(cursor->position, 0);
    EXPECT_EQ(cursor->savedPosition, 1);  // left as it was
    CURSOR_delete(&cursor);
}

TEST(Cursor, EmptyCyclesAreRefused) {
    CURSOR *cursor = CURSOR_new();
    // The refused call must leave the old text length in place, so the cursor can still be
    // stepped.
    EXPECT_EQ(CURSOR_set(cursor, "", 0, 1), nullptr);
    EXPECT_EQ(cursor->length, 4);
    cursor->length = 0;  // written directly: stepping must refuse, not divide by zero
    cursor->position = 2;
    EXPECT_EQ(CURSOR_step(cursor), nullptr);
    EXPECT_EQ(cursor->position, 2);
    EXPECT_EQ(CURSOR_step(nullptr), nullptr);
    CURSOR_delete(&cursor);
}

}  // namespace
