/*
 * Checks the vector font, which draws each character as a list of strokes and then moves its pen.
 * Glyph lists are parsed from small texts, with the character code as the index into the list. The
 * fixture joins font, list and target; tests set code, pen, scale or colour, draw, and inspect
 * pixels, pen and glyph colours. A second fixture turns the target into a record of the codes
 * drawn, which serves the string and hexadecimal calls. Colouring writes into the glyphs
 * themselves, so it lasts beyond the call that did it.
 */
#include "vector/lfont.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/list.h"
#include "core/random.h"
#include "tests/support/image.h"
#include "vector/obj2d.h"
#include "vector/seg2d.h"
#include "vector/vec2d.h"

namespace {

// Builds a glyph list from a text of `count` blocks, with the given strokes
// for some codes and empty blocks for the rest.
LIST *makeGlyphs(const std::map<int, std::string> &strokes, int count = 256) {
    // Every code needs a block, even an empty one, because a glyph is found by its position in the
    // list. In a block, c sets the colour of the strokes after it and s gives a stroke's two end
    // points.
    std::string text;
    for (int code = 0; code < count; ++code) {
        auto found = strokes.find(code);
        text += "{ " + (found == strokes.end() ? std::string() : found->second) + " }\n";
    }
    return OBJ2D_parse(text.c_str());
}

struct LfontFixture : testing::Test {
    LFONT *font = LFONT_new();
    Image target{256, 256};
    LIST *glyphs = nullptr;
    // Call it once per test: the fixture remembers one list, and a second call would lose the
    // first without deleting it.
    void use(LIST *list) {
        glyphs = list;
        font->glyphs = list;
        font->target = target;
    }
    // The font does not own its glyphs, so the list is deleted separately, after the font that
    // refers to it.
    void TearDown() override {
        LFONT_delete(&font);
        if (glyphs) OBJ2D_deleteList(&glyphs);
    }
};

TEST_F(LfontFixture, PenAdvancesByTheScaledCell) {
    use(makeGlyphs({{'A', "c $FF s 0 0 2 0"}, {'B', "c $FF00 s 0 0 2 0"}}));
    font->position->y = 5;
    font->character = 'A';
    ASSERT_EQ(LFONT_drawChar(font), font);
    font->character = 'B';
    LFONT_drawChar(font);
    EXPECT_EQ(font->position->x, 32);
    // A stroke from 0 to 2 includes both ends, so each glyph sets three pixels and the two
    // together six. The second starts one default advance of 16 further right.
    for (int32_t x = 0; x <= 2; ++x) {
        EXPECT_EQ(target.at(x, 5), 0xFFu);
        EXPECT_EQ(target.at(16 + x, 5), 0xFF00u);
    }
    EXPECT_EQ(target.countSet(), 6);
}

struct ScaleCase { int32_t scaleX, scaleY, cell, angle, wantAdvance; int32_t wantPixels[4][2]; const char *why; };
// The advance is scaleX times the cell width: 2 * 8 = 16, and -1 * 8 = -8 moves the pen left. The
// angle turns only the strokes, so in the last case the pen still moves 16 along x. Repeated
// points merely fill the four places.
const ScaleCase kScales[] = {
    {2, 2, 8, 0, 16, {{100, 50}, {104, 50}, {102, 50}, {100, 50}}, "doubled"},
    {-1, 1, 8, 0, -8, {{100, 50}, {98, 50}, {99, 50}, {100, 50}}, "mirrored"},
    {1, 1, 16, 256, 16, {{100, 50}, {100, 51}, {100, 50}, {100, 51}}, "quarter turn clockwise"},
};

TEST_F(LfontFixture, GlyphsTakeTheFontsScaleAndAngle) {
    use(makeGlyphs({{'A', "c $FF s 0 0 2 0"}}));
    for (const auto &c : kScales) {
        SCOPED_TRACE(c.why);
        IMG_clear(target, 0);
        *font->scale = VEC2D{c.scaleX, c.scaleY, 0};
        *font->cellSize = VEC2D{c.cell, c.cell, 0};
        font->angle = c.angle;
        *font->position = VEC2D{100, 50, 0};
        font->character = 'A';
        LFONT_drawChar(font);
        EXPECT_EQ(font->position->x, 100 + c.wantAdvance);
        EXPECT_EQ(font->position->y, 50);
        for (const auto &p : c.wantPixels) EXPECT_NE(target.at(p[0], p[1]), 0u) << p[0] << "," << p[1];
    }
}

TEST_F(LfontFixture, CodesOutsideTheListAreRefusedEmptyGlyphsAdvance) {
    // The parsed blocks take codes 0 to 254, so the null pushed next becomes 255 and 256 is the
    // first code past the end.
    LIST *list = makeGlyphs({}, 255);
    LIST_push(list, nullptr);  // code 255: a null entry
    use(list);
    for (int32_t code : {256, -1, 255}) {
        font->character = code;
        EXPECT_EQ(LFONT_drawChar(font), nullptr) << code;
        EXPECT_EQ(font->position->x, 0);
    }
    // An empty glyph works like a space: it draws nothing but moves the pen, whereas a null entry
    // is refused.
    font->character = 32;
    EXPECT_EQ(LFONT_drawChar(font), font);
    EXPECT_EQ(font->position->x, 16);
    EXPECT_EQ(target.countSet(), 0);
}

// Glyph k plots one pixel at height k, so column i of the target records the
// code drawn at position i.
struct RecordingFont : LfontFixture {
    void SetUp() override {
        std::map<int, std::string> strokes;
        for (int code = 0; code < 256; ++code)
            strokes[code] = "c $FFFFFF s 0 " + std::to_string(code) + " 0 " + std::to_string(code);
        // All 256 glyphs fit the target's height of 256, and the cell of 1 set next moves the pen
        // one column per character.
        use(makeGlyphs(strokes));
        *font->cellSize = VEC2D{1, 1, 0};
    }
    // Reads the columns from left to right and turns the row of each set pixel back into its
    // character. Columns without a pixel add nothing.
    std::string drawn() const {
        std::string codes;
        for (int32_t x = 0; x < 256; ++x)
            for (int32_t code = 0; code < 256; ++code)
                if (target.at(x, code)) codes += static_cast<char>(code);
        return codes;
    }
};

// The pen runs on from call to call, so the three results join into one string of 2 + 4 + 8
// digits. The last value is negative as an int32_t, and its first digit must still come out as 8.
TEST_F(RecordingFont, HexDigitsAreUpperCaseHighNibbleFirst) {
    LFONT_drawHexByte(font, 0x1E3);  // low 8 bits only
    LFONT_drawHex16(font, 0x3C0F);
    LFONT_drawHex32(font, static_cast<int32_t>(0x89ABCDEF));
    EXPECT_EQ(drawn(), "E33C0F89ABCDEF");
}

// Byte 0xC8 has to select glyph 200; read as a signed char it would be -56, which lies outside the
// list. The newline ends the text without moving the pen, hence 5.
TEST_F(RecordingFont, StringsStopAtNewlineAndReadBytesUnsigned) {
    LFONT_drawString(font, "fps\xC8!\nignored");
    EXPECT_EQ(drawn(), "fps\xC8!");
    EXPECT_EQ(font->position->x, 5);
    EXPECT_EQ(LFONT_drawString(font, nullptr), nullptr);
}

// The colour goes into every point as well as into the glyph's own field, also for B, whose text
// names no colour. The null at index 100 must be passed over.
TEST_F(LfontFixture, SetColorPaintsEveryGlyphAndSkipsNulls) {
    LIST *list = makeGlyphs({{'A', "c $FF s 0 0 2 0 s 1 1 3 3"}, {'B', "s 0 0 1 1"}}, 100);
    LIST_push(list, nullptr);
    use(list);
    ASSERT_EQ(LFONT_setColor(font, 0xFFFFFF), font);
    for (int code : {'A', 'B'}) {
        const OBJ2D *glyph = static_cast<OBJ2D *>(LIST_get(list, code));
        for (int32_t i = 0; i < glyph->points->count; ++i)
            EXPECT_EQ(static_cast<VEC2D *>(glyph->points->items[i])->color, 0xFFFFFFu);
        EXPECT_EQ(glyph->color, 0xFFFFFFu);
    }
    EXPECT_EQ(LFONT_setColor(nullptr, 0), nullptr);
}

// The same steps on two copies of a font, one coloured at once and one as
// it draws, give the same pixels, whatever colours the glyphs took in between.
TEST_F(LfontFixture, ColourWhenDrawnDrawsAsColourAtOnce) {
    std::map<int, std::string> strokes;
    for (int code : {int{'A'}, int{'B'}, int{'C'}, 300}) strokes[code] = "c $FF s 0 0 2 0";
    use(makeGlyphs(strokes, 301));
    LFONT *lazy = LFONT_new();
    LIST *lazyGlyphs = makeGlyphs(strokes, 301);
    Image lazyTarget(256, 256);
    lazy->glyphs = lazyGlyphs;
    lazy->target = lazyTarget;
    enum Step { kSet, kInColor, kRandom, kDraw, kSetAtOnce };
    struct Case { Step step; int32_t code; uint32_t color; const char *why; };
    // The order matters, since each step builds on the colours left by those before it. B, for
    // instance, is coloured on its own while the font's colour still waits, and its next draw must
    // not bring that older colour back.
    const Case steps[] = {
        {kSet, 0, 0x111111, "the font's colour"},
        {kDraw, 'A', 0, "A takes it"},
        {kInColor, 'B', 0x222222, "B coloured on its own"},
        {kDraw, 'B', 0, "B keeps its own colour"},
        {kDraw, 'C', 0, "C still takes the font's"},
        {kSet, 0, 0x333333, "a second colour"},
        {kRandom, 'A', 0, "A takes a random colour"},
        {kDraw, 'A', 0, "and keeps it"},
        {kDraw, 'B', 0, "B takes the second colour"},
        {kSetAtOnce, 0, 0x444444, "coloured at once"},
        {kDraw, 'C', 0, "C in that colour"},
        {kSet, 0, 0x555555, "codes from 256 on"},
        {kDraw, 300, 0, "take it at once"},
    };
    // Each step draws on a row of its own, so column 0 of that row shows the result of this step
    // alone.
    int32_t row = 0;
    for (const Case &c : steps) {
        SCOPED_TRACE(c.why);
        LFONT *fonts[2] = {font, lazy};
        for (int32_t f = 0; f < 2; ++f) {
            LFONT *on = fonts[f];
            // Reseeded for each font, so that both get the same random colour in the kRandom step.
            RANDOM_seed(7);
            on->character = c.code;
            on->position->x = 0;
            on->position->y = row;
            switch (c.step) {
            // The only step in which the two fonts are treated differently.
            case kSet: f == 0 ? LFONT_setColor(on, c.color) : LFONT_setColorWhenDrawn(on, c.color); break;
            case kSetAtOnce: LFONT_setColor(on, c.color); break;
            case kInColor: LFONT_drawCharInColor(on, c.color); break;
            case kRandom: LFONT_drawCharRandomColor(on); break;
            case kDraw: LFONT_drawChar(on); break;
            }
        }
        // Steps that only set a colour draw nothing, so for them the comparison below finds zero
        // on both targets.
        if (c.step != kSet && c.step != kSetAtOnce) { EXPECT_NE(target.at(0, row), 0u); }
        EXPECT_EQ(target.at(0, row), lazyTarget.at(0, row));
        ++row;
    }
    // C was last coloured by the at-once step and has not been drawn since, so it still holds
    // 0x444444 although two later colours were set. Code 300 lies above 255 and takes the new
    // colour immediately.
    const OBJ2D *waiting = static_cast<OBJ2D *>(LIST_get(lazyGlyphs, 'C'));
    LFONT_setColorWhenDrawn(lazy, 0x666666);
    EXPECT_EQ(static_cast<VEC2D *>(waiting->points->items[0])->color, 0x444444u) << "recoloured only when drawn";
    EXPECT_EQ(static_cast<VEC2D *>(static_cast<OBJ2D *>(LIST_get(lazyGlyphs, 300))->points->items[0])->color, 0x666666u);
    LFONT_delete(&lazy);
    OBJ2D_deleteList(&lazyGlyphs);
    EXPECT_EQ(LFONT_setColorWhenDrawn(nullptr, 0), nullptr);
}

// The colour is written into the glyph of the current code and stays there after the draw; the
// other glyphs keep theirs.
TEST_F(LfontFixture, DrawInColorPaintsOnlyTheGlyphItDraws) {
    LIST *list = makeGlyphs({{'A', "c $FF s 0 0 2 0"}, {'B', "c $FF00 s 0 1 2 1"}}, 100);
    use(list);
    font->character = 'A';
    ASSERT_EQ(LFONT_drawCharInColor(font, 0x123456), font);
    EXPECT_EQ(target.at(0, 0), 0x123456u);
    EXPECT_EQ(static_cast<OBJ2D *>(LIST_get(list, 'A'))->color, 0x123456u);
    const OBJ2D *other = static_cast<OBJ2D *>(LIST_get(list, 'B'));
    for (int32_t i = 0; i < other->points->count; ++i)
        EXPECT_EQ(static_cast<VEC2D *>(other->points->items[i])->color, 0xFF00u);
    EXPECT_EQ(font->position->x, 16);
    font->character = 100;  // outside the list: refused, nothing coloured or moved
    EXPECT_EQ(LFONT_drawCharInColor(font, 0), nullptr);
    EXPECT_EQ(font->position->x, 16);
}

TEST_F(LfontFixture, RandomColourTakesOneDrawOfTheGenerator) {
    use(makeGlyphs({{'A', "s 0 0 0 0"}}));
    RANDOM_seed(829760106);
    // Looks at the next two values, then the seed is set again so that the draw meets the same
    // sequence. If the draw takes exactly one value and the refused call none, the generator
    // stands at next in the end.
    const int32_t r = RANDOM_rand15(), next = RANDOM_rand15();
    RANDOM_seed(829760106);
    font->character = 'A';
    ASSERT_EQ(LFONT_drawCharRandomColor(font), font);
    // The mask and the offset keep each channel at 0x80 or above: r = 0x7FFF would give 0x80FFFF.
    EXPECT_EQ(target.at(0, 0), static_cast<uint32_t>((r & 0x7F7F7F) + 0x808080));
    EXPECT_EQ(target.at(0, 0) >> 16, 0x80u);  // 15 bits never reach the red channel
    font->character = 999;                         // refused: no draw taken
    EXPECT_EQ(LFONT_drawCharRandomColor(font), nullptr);
    EXPECT_EQ(RANDOM_rand15(), next);
}

}  // namespace
