/*
 * Checks the flying logo, which draws its text through a vector font with each letter lifted by a
 * sine wave. The fixture gives the font one-pixel glyphs, so a letter's column tells which letter
 * it is and its row how far it rose. Drawing reads the phase, and the step calls advance it.
 * Further tests cover the random wave settings and what copying carries over, using records
 * without a font.
 */
#include "vector/logofly.h"

#include <gtest/gtest.h>

#include <string>

#include "core/list.h"
#include "core/random.h"
#include "core/sine.h"
#include "tests/support/image.h"
#include "vector/lfont.h"
#include "vector/obj2d.h"
#include "vector/vec2d.h"

namespace {

// Every glyph is one pixel at its origin, so each letter shows where it went.
struct LogoFixture : testing::Test {
    LOGOFLY *logo = LOGOFLY_new();
    LFONT *font = LFONT_new();
    Image target{256, 256};
    LIST *glyphs = nullptr;
    // With the default advance of 16 and x at 10, letter k lands in column 10 + 16 * k. y is the
    // row of a letter that is not lifted.
    void SetUp() override {
        std::string text;
        for (int code = 0; code < 128; ++code) text += "{ s 0 0 0 0 }\n";
        glyphs = OBJ2D_parse(text.c_str());
        font->glyphs = glyphs;
        font->target = target;
        logo->font = font;
        logo->target = target;
        logo->color = 0x00FF80;
        logo->y = 200;
        logo->x = 10;
    }
    // The logo only refers to the font, and the font to the glyphs, so all three are deleted here,
    // users first.
    void TearDown() override {
        LOGOFLY_delete(&logo);
        LFONT_delete(&font);
        OBJ2D_deleteList(&glyphs);
    }
    // The row of the letter drawn in column x, or -1.
    int32_t rowAt(int32_t x) const {
        for (int32_t y = 0; y < 256; ++y)
            if (target.at(x, y)) return y;
        return -1;
    }
};

TEST_F(LogoFixture, LettersRiseOnTheWavesPositiveHalf) {
    // The last two cases pass 512 within the word: from 500 in steps of 8 the phases are 500, 508,
    // 4 and 12. Masking with 511 keeps them in the half of the table where the wave is not
    // negative.
    struct { int32_t phase, step; } cases[] = {{0, 8}, {256, 8}, {500, 8}, {506, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " step " << c.step);
        IMG_clear(target, 0);
        logo->phase = c.phase;
        logo->phaseStep = c.step;
        logo->amplitude = 100;
        // Deliberately wrong values: the draw has to reset angle and scale, or the letters would
        // miss their columns.
        font->angle = 77;
        *font->scale = VEC2D{3, 3, 0};
        ASSERT_EQ(LOGOFLY_draw(logo), logo);
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t p = (c.phase + k * c.step) & 511;
            EXPECT_EQ(rowAt(10 + 16 * k), 200 - ((SINE_table[p] * 100) >> 15)) << k;
            EXPECT_EQ(target.at(10 + 16 * k, rowAt(10 + 16 * k)), 0x00FF80u);
        }
        EXPECT_EQ(logo->phase, c.phase);  // drawing leaves the phase alone
        EXPECT_EQ(font->angle, 0);
        EXPECT_EQ(font->scale->x, 1);
    }
    logo->phase = 256;
    IMG_clear(target, 0);
    LOGOFLY_draw(logo);
    EXPECT_EQ(rowAt(10), 101);  // 200 - 99: the peak is 32766, one short of full
    logo->phase = 0;
    IMG_clear(target, 0);
    LOGOFLY_draw(logo);
    EXPECT_EQ(rowAt(10), 200);
}

TEST_F(LogoFixture, OnlyTheFirstFortyLettersAreDrawn) {
    const std::string fifty(50, 'A');
    logo->text = fifty.c_str();
    *font->cellSize = VEC2D{1, 1, 0};
    LOGOFLY_draw(logo);
    EXPECT_EQ(font->position->x, 10 + 40);
}

// LOGOFLY_step wraps at 512, so 510 + 3 gives 1; LOGOFLY_stepFull wraps at 1024, so 1020 + 10
// gives 6.
TEST_F(LogoFixture, StepsWrapInHalfOrWholePeriod) {
    logo->phase = 510;
    logo->phaseSpeed = 3;
    LOGOFLY_step(logo);
    EXPECT_EQ(logo->phase, 1);
    logo->phase = 1020;
    logo->phaseSpeed = 10;
    LOGOFLY_stepFull(logo);
    EXPECT_EQ(logo->phase, 6);
}

TEST_F(LogoFixture, MissingPartsAreRefused) {
    logo->text = nullptr;
    EXPECT_EQ(LOGOFLY_draw(logo), nullptr);
    // Puts the text back, so that the missing target is the only reason left to refuse.
    logo->text = "PLOV";
    logo->target = nullptr;
    EXPECT_EQ(LOGOFLY_draw(logo), nullptr);
    EXPECT_EQ(target.countSet(), 0);
    EXPECT_EQ(LOGOFLY_step(nullptr), nullptr);
}

TEST(Logofly, RandomizeDrawsThreeValuesInOrder) {
    RANDOM_seed(829760106);
    // Repeats the three draws in the order LOGOFLY_new makes them; the fourth value shows that it
    // takes no more. The remainders give 8 to 31, 1 to 8 and 16 to 115, the limits tested in the
    // loop below.
    const int32_t speed = RANDOM_next30() % 24 + 8, step = RANDOM_next30() % 8 + 1,
                  amplitude = RANDOM_next30() % 100 + 16, after = RANDOM_rand15();
    RANDOM_seed(829760106);
    LOGOFLY *logo = LOGOFLY_new();
    EXPECT_EQ(logo->phaseSpeed, speed);
    EXPECT_EQ(logo->phaseStep, step);
    EXPECT_EQ(logo->amplitude, amplitude);
    EXPECT_EQ(RANDOM_rand15(), after);
    EXPECT_EQ(logo->reserved1, 256);
    EXPECT_EQ(logo->reserved3, 256);
    EXPECT_STREQ(logo->text, "PLOV");
    for (int i = 0; i < 2000; ++i) {
        LOGOFLY_randomize(logo);
        ASSERT_GE(logo->phaseSpeed, 8);
        ASSERT_LE(logo->phaseSpeed, 31);
        ASSERT_GE(logo->phaseStep, 1);
        ASSERT_LE(logo->phaseStep, 8);
        ASSERT_GE(logo->amplitude, 16);
        ASSERT_LE(logo->amplitude, 115);
    }
    LOGOFLY_delete(&logo);
}

TEST(Logofly, CopiesKeepTheirOwnText) {
    LOGOFLY *source = LOGOFLY_new();
    source->phase = 77;
    source->x = 5;
    source->text = "OTHER";
    source->reserved4 = 9;
    LOGOFLY *copy = LOGOFLY_clone(source);
    // The two count as equal although their positions and texts differ, so the comparison leaves
    // both out.
    EXPECT_TRUE(LOGOFLY_equals(copy, source));
    EXPECT_EQ(copy->reserved4, 9);
    EXPECT_EQ(copy->x, 0);  // the clone does not take the position
    EXPECT_STREQ(copy->text, "PLOV");
    copy->phase = 1;
    // The source comes first. Unlike the clone, this call does take the position, but the copy's
    // text again stays its own.
    LOGOFLY_copyInto(source, copy);
    EXPECT_EQ(copy->phase, 77);
    EXPECT_EQ(copy->x, 5);
    EXPECT_STREQ(copy->text, "PLOV");
    LOGOFLY_delete(&copy);
    LOGOFLY_delete(&source);
}

}  // namespace
