/*
 * Checks a text that scrolls across a target image in cells of a bitmap font. A scroll combines a
 * pixel offset with a cursor into the text: stepping changes the offset and carries whole cells
 * into the cursor, and drawing fills the width from there, wrapping round the text. The fixture's
 * glyph sheet paints each character in its own code, so a pixel tells which character was drawn.
 * SCROLL_setText has to come first, since stepping and drawing are refused without it.
 */
#include "vector/scroll.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/image.h"
#include "vector/cursor.h"
#include "vector/font.h"

namespace {

// 16x16 cells for codes 0..127 on a 256-wide sheet; cell k is filled with k,
// except cell 0, which stays transparent like a blank.
IMG *makeSheet() {
    IMG *sheet = IMG_new();
    IMG_setSize(sheet, 256, 128);
    // Pixel (17, 16), for example, lies in row 1, column 1 and gets 1 * 16 + 1 = 17. Eight rows of
    // sixteen cells cover codes 0 to 127.
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 256; ++x) IMG_setPixel(sheet, x, y, static_cast<uint32_t>((y / 16) * 16 + x / 16));
    return sheet;
}

struct ScrollFixture : testing::Test {
    SCROLL *scroll = SCROLL_new();
    FONT *font = FONT_new();
    Image strip{512, 16};
    void SetUp() override {
        font->glyphs = makeSheet();
        font->cellWidth = font->cellHeight = 16;
    }
    // The strip is a member and is destroyed only after TearDown, so the target image outlives the
    // scroll and the font that refer to it.
    void TearDown() override {
        SCROLL_delete(&scroll);
        FONT_delete(&font);
    }
};

TEST_F(ScrollFixture, SetTextTakesSizesFromTargetAndFont) {
    EXPECT_STREQ(scroll->cursor->text, "A scroll's default text. ");
    EXPECT_EQ(scroll->cursor->length, 25);
    // Non-zero values show what setting a text resets: x returns to 0, while speed and offset
    // survive.
    scroll->speed = 3;
    scroll->offset = 7;
    scroll->x = 9;
    font->reserved1 = 42;
    ASSERT_EQ(SCROLL_setText(scroll, "HELLO", font, strip), scroll);
    EXPECT_EQ(scroll->width, 512);
    EXPECT_EQ(scroll->height, 16);
    EXPECT_EQ(scroll->reserved1, 42);
    EXPECT_EQ(scroll->x, 0);
    EXPECT_EQ(scroll->speed, 3);
    EXPECT_EQ(scroll->offset, 7);
    EXPECT_EQ(scroll->cursor->length, 5);
    EXPECT_EQ(scroll->cursor->position, 0);
}

TEST_F(ScrollFixture, EmptyTextsAndMissingPartsAreRefused) {
    EXPECT_EQ(SCROLL_draw(scroll), nullptr);  // no text before SCROLL_setText
    EXPECT_EQ(SCROLL_step(scroll), nullptr);
    // A refused text must leave the old cursor in place, so its address is compared afterwards.
    CURSOR *before = scroll->cursor;
    EXPECT_EQ(SCROLL_setText(scroll, "", font, strip), nullptr);
    EXPECT_EQ(SCROLL_setText(scroll, "X", nullptr, strip), nullptr);
    EXPECT_EQ(scroll->cursor, before);
    EXPECT_EQ(scroll->text, nullptr);
    ASSERT_TRUE(SCROLL_setText(scroll, "X", font, strip));
    font->cellWidth = 0;  // a cell without width cannot be stepped through
    EXPECT_EQ(SCROLL_step(scroll), nullptr);
    EXPECT_EQ(SCROLL_draw(scroll), nullptr);
    EXPECT_EQ(scroll->offset, 0);
}

struct StepCase { int32_t speed, steps, wantOffset, wantPosition; const char *why; };
// Position times 16 plus offset equals the distance travelled, modulo the 160 pixels of the text.
// For -3 that is 9 * 16 + 13 = 157; for -16 it is 8 * 16 + 16 = 144.
constexpr StepCase kSteps[] = {
    {3, 6, 2, 1, "18 pixels: one cell and 2"},
    {40, 1, 8, 2, "two cells in one step"},
    {-3, 1, 13, 9, "backwards into the previous cell"},
    {-16, 1, 16, 8, "an exact negative multiple ends at a full cell"},
    {-16, 2, 0, 8, "which the next step handles like any other offset"},
    {16 * 10 + 1, 1, 1, 0, "whole turns of the text"},
};

TEST_F(ScrollFixture, StepCarriesWholeCellsIntoTheCursor) {
    for (const auto &c : kSteps) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(SCROLL_setText(scroll, "0123456789", font, strip));
        // Setting the text rewinds the cursor but keeps the offset, so the previous case's
        // remainder has to be cleared by hand.
        scroll->offset = 0;
        scroll->speed = c.speed;
        for (int i = 0; i < c.steps; ++i) ASSERT_TRUE(SCROLL_step(scroll));
        EXPECT_EQ(scroll->offset, c.wantOffset);
        EXPECT_EQ(scroll->cursor->position, c.wantPosition);
    }
}

// The string literal is split because C is a hexadecimal digit and would otherwise join the \xC1
// escape.
TEST_F(ScrollFixture, DrawCoversTheWidthAndWrapsWithoutAGap) {
    // 'B' (66), a byte that is negative when signed (draws nothing), 'C' (67).
    ASSERT_TRUE(SCROLL_setText(scroll, "B\xC1" "C", font, strip));
    scroll->speed = 5;
    SCROLL_step(scroll);
    SCROLL_step(scroll);
    SCROLL_step(scroll);  // offset 15, cursor at 0
    SCROLL_step(scroll);  // offset 4, cursor at 1
    ASSERT_EQ(scroll->offset, 4);
    ASSERT_TRUE(SCROLL_draw(scroll));
    const uint32_t sequence[] = {0, 67, 66};  // from the cursor on: \xC1, C, B, \xC1, ...
    for (int32_t x = 0; x < 512; ++x) {
        // With offset 4 the first cell shows only 12 pixels: x 0 to 11 give index 0, and x 12
        // starts the C.
        const uint32_t want = sequence[((x + 4) / 16) % 3];
        ASSERT_EQ(strip.at(x, 0), want) << x;
        ASSERT_EQ(strip.at(x, 15), want) << x;
    }
    EXPECT_EQ(font->x, -4 + 34 * 16);  // 512 / 16 + 2 characters
    EXPECT_EQ(font->target, strip);
    // Drawing walks through the text but must leave the cursor where it was, or a redraw would
    // differ.
    EXPECT_EQ(scroll->cursor->position, 1);
    // Drawing again without a step gives the same picture.
    Image again(512, 16);
    scroll->target = again;
    SCROLL_draw(scroll);
    EXPECT_EQ(std::memcmp(strip->pixels, again->pixels, 512 * 16 * 4), 0);
}

}  // namespace
