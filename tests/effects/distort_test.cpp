/*
 * Tests a wrapping counter, CURSORX, and the two effects built on it. The counter's value is base
 * plus offset, reduced into the period. A step moves the base by the speed, while an advance moves
 * the offset by the increment. DISTX_draw and DISTY_draw restart the offset, advance it once per
 * source row or column, and use the sine at that phase to shift the line sideways or down,
 * wrapping at the destination's edge. Base therefore sets where the wave starts in a frame, and
 * offset walks along it within one draw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/sine.h"
#include "effects/cursorx.h"
#include "effects/distx.h"
#include "effects/disty.h"
#include "image/img.h"
#include "tests/support/image.h"

namespace {
// The braces follow the field order of CURSORX, so reordering that struct would silently change
// what these tests set.
CURSORX counter(int32_t period, int32_t base, int32_t speed, int32_t offset = 0, int32_t increment = 2) {
    return CURSORX{period, 0, base, speed, offset, increment};
}

// Column (DISTX) or row (DISTY) where the one lit pixel of a destination line lies; -1 if none.
int32_t litColumn(const IMG *image, int32_t row) {
    // Returns the first nonzero pixel, so it needs a black destination and a source one pixel
    // wide.
    for (int32_t x = 0; x < image->width; ++x)
        if (IMG_getPixel(image, x, row) != 0) return x;
    return -1;
}
int32_t litRow(const IMG *image, int32_t column) {
    for (int32_t y = 0; y < image->height; ++y)
        if (IMG_getPixel(image, column, y) != 0) return y;
    return -1;
}
}  // namespace

TEST(CursorX, StepMovesTheBaseAndWrapsIt) {
    struct Case { int32_t period, base, speed, offset, wantBase, wantValue; const char *why; };
    // The base is reduced first and the offset is then added to the new base: 1020 + 25 = 1045
    // gives 21, and with period 7, 6 + 1 gives base 0 and 0 + 10 gives value 3. Negative results
    // are brought up into the period: 3 + INT32_MIN leaves -645 modulo 1000, hence 355. 5 +
    // INT32_MAX must behave as the true sum 2147483652, which leaves 4 modulo 1024.
    const Case cases[] = {
        {1024, 1020, 25, 0, 21, 21, "forward past the end"},
        {1024, 10, -25, 0, 1009, 1009, "back past the start"},
        {1024, 0, 1024 * 5 + 3, 0, 3, 3, "several periods at once"},
        {1024, 5, INT32_MAX, 0, 4, 4, "a sum beyond 32 bits"},
        {1000, 3, INT32_MIN, 0, 355, 355, "the most negative speed"},
        {7, 6, 1, 10, 0, 3, "value adds the offset to the new base"},
        {1024, 0, 1, -4, 1, 1021, "a negative offset reduces upwards"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        CURSORX x = counter(c.period, c.base, c.speed, c.offset);
        EXPECT_EQ(CURSORX_step(&x), c.wantValue);
        EXPECT_EQ(x.base, c.wantBase);
        EXPECT_EQ(x.value, c.wantValue);
    }
}

TEST(CursorX, OffsetBaseAndPeriodOperations) {
    // One counter goes through the whole sequence, so each expected value depends on the calls
    // before it.
    CURSORX *x = CURSORX_new();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->period, 1024);
    EXPECT_EQ(x->speed, 1);
    EXPECT_EQ(x->increment, 2);
    EXPECT_EQ(x->value, 0);

    EXPECT_EQ(CURSORX_advance(x), 2);
    EXPECT_EQ(CURSORX_advance(x), 4);
    EXPECT_EQ(x->offset, 4);
    // The base is still 0, so the value is -5 + 1024 = 1019. The offset of -5 stays in force for
    // the next calls: base 1023 gives 1018, and 2050 reduces to base 2, giving -3 + 1024 = 1021.
    EXPECT_EQ(CURSORX_setOffset(x, -5), 1019);
    EXPECT_EQ(CURSORX_setBase(x, -1), 1018);  // base 1023
    EXPECT_EQ(x->base, 1023);
    EXPECT_EQ(CURSORX_setBase(x, 2050), 1021);  // base 2
    // A restart takes the new base and clears the offset, so the value is the base itself.
    EXPECT_EQ(CURSORX_restart(x, 700), 700);
    EXPECT_EQ(x->offset, 0);

    x->base = 250;
    EXPECT_EQ(CURSORX_setPeriod(x, 100), 50);  // the old base is reduced into the new period
    EXPECT_EQ(x->base, 50);
    EXPECT_EQ(CURSORX_setPeriod(x, -1), 0);  // refused
    EXPECT_EQ(x->period, 100);

    // The arguments are period, base, speed, offset and increment. Base -10 becomes 350, and 350 +
    // 20 = 370 leaves 10 modulo 360.
    EXPECT_EQ(CURSORX_set(x, 360, -10, 7, 20, 3), 10);
    EXPECT_EQ(x->period, 360);
    EXPECT_EQ(x->base, 350);
    EXPECT_EQ(x->offset, 20);
    EXPECT_EQ(x->speed, 7);
    EXPECT_EQ(x->increment, 3);

    CURSORX *copy = CURSORX_clone(x);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->period, 360);
    EXPECT_EQ(copy->base, 350);
    EXPECT_EQ(copy->speed, 7);
    EXPECT_EQ(copy->offset, 20);
    EXPECT_EQ(copy->increment, 3);
    EXPECT_EQ(copy->value, 0);  // the value is not copied
    CURSORX target = counter(5, 1, 1);
    target.value = 4;
    // The target keeps its own value of 4, so after a copy the value need not agree with the
    // copied base and offset.
    ASSERT_TRUE(CURSORX_copyInto(x, &target));
    EXPECT_EQ(target.period, 360);
    EXPECT_EQ(target.value, 4);
    CURSORX_delete(&copy);
    CURSORX_delete(&x);
    EXPECT_EQ(x, nullptr);
}

TEST(CursorX, AZeroOrNegativePeriodIsRefused) {
    for (int32_t period : {0, -5}) {
        SCOPED_TRACE(period);
        CURSORX x = counter(period, 3, 1, 2, 2);
        // Base, offset and value are all nonzero, so a returned 0 can be told from a stale value,
        // and a write to the record would show.
        x.value = 9;
        EXPECT_EQ(CURSORX_step(&x), 0);
        EXPECT_EQ(CURSORX_advance(&x), 0);
        EXPECT_EQ(CURSORX_update(&x), 0);
        EXPECT_EQ(CURSORX_setOffset(&x, 8), 0);
        EXPECT_EQ(CURSORX_setBase(&x, 8), 0);
        EXPECT_EQ(CURSORX_restart(&x, 8), 0);
        EXPECT_EQ(x.base, 3);
        EXPECT_EQ(x.offset, 2);
        EXPECT_EQ(x.value, 9);
    }
    CURSORX x = counter(1024, 3, 1);
    // Zero differs from a negative period, which setPeriod refuses while keeping the old one. The
    // base stays at 3, as there is no period to reduce it by.
    EXPECT_EQ(CURSORX_setPeriod(&x, 0), 0);  // allowed: it switches the counter off
    EXPECT_EQ(x.period, 0);
    EXPECT_EQ(CURSORX_step(&x), 0);
    EXPECT_EQ(x.base, 3);
    EXPECT_EQ(CURSORX_step(nullptr), 0);
    EXPECT_EQ(CURSORX_update(nullptr), 0);
    EXPECT_FALSE(CURSORX_copyInto(nullptr, &x));
    EXPECT_EQ(CURSORX_clone(nullptr), nullptr);
}

TEST(DistX, NewHasTheDefaults) {
    DISTX *x = DISTX_new();
    DISTY *y = DISTY_new();
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    // Both effects start with an increment of 16, unlike the 2 of a plain CURSORX_new. The drawing
    // tests below count on it for their phases.
    for (const CURSORX *wave : {&x->wave, &y->wave}) {
        EXPECT_EQ(wave->period, 1024);
        EXPECT_EQ(wave->base, 0);
        EXPECT_EQ(wave->speed, 1);
        EXPECT_EQ(wave->offset, 0);
        EXPECT_EQ(wave->increment, 16);
    }
    EXPECT_EQ(x->amplitude, 16);
    EXPECT_EQ(y->amplitude, 16);
    EXPECT_EQ(x->source, nullptr);
    EXPECT_EQ(x->x, 0);
    EXPECT_EQ(y->y, 0);
    DISTX_delete(&x);
    DISTY_delete(&y);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(y, nullptr);
}

// Row i reads phase base + (i + 1) x increment, whatever offset the wave held.
TEST(DistX, RowsReadSuccessivePhasesFromTheBase) {
    struct Case { int32_t base; int32_t phases[4]; };
    // The offset advances before each row is read, so row 0 uses base + 16 rather than base. From
    // 1020 that is 1036, which wraps to 12.
    const Case cases[] = {{0, {16, 32, 48, 64}}, {1020, {12, 28, 44, 60}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        Image source(1, 4, 0xABCDEF);
        // Amplitude 1024 moves a row by at most about 512 columns, so from x = 600 no row reaches
        // an edge and wrapping cannot blur the result.
        Image destination(1200, 4);
        DISTX *d = DISTX_new();
        d->source = source;
        d->amplitude = 1024;
        d->x = 600;
        d->wave.base = c.base;
        // A leftover offset that the draw must discard; if it were kept, every phase would be 77
        // too far.
        d->wave.offset = 77;
        ASSERT_TRUE(DISTX_draw(d, destination));
        for (int32_t row = 0; row < 4; ++row)
            EXPECT_EQ(litColumn(destination, row), 600 + (SINE_table[c.phases[row]] * 1024 >> 16)) << row;
        EXPECT_EQ(d->wave.offset, 64);  // four advances from 0
        EXPECT_EQ(d->wave.base, c.base);
        DISTX_delete(&d);
    }
}

TEST(DistX, ShiftSwingsAroundTheDisplacementAndWraps) {
    struct Case { int32_t base, x, wantColumn; const char *why; };
    // The single row reads phase base + 16. At 256 the shift is 32766 * 16 >> 16 = 7, and at 768
    // the flooring shift gives -8, which wraps to 32 - 8 = 24. The displacement joins before
    // wrapping: -10 + 7 = -3 gives 29, and 163 leaves 3 modulo 32.
    const Case cases[] = {
        {240, 0, 7, "phase 256: 32766 * 16 >> 16"},
        {752, 0, 24, "phase 768: -8 wraps to the right edge"},
        {240, -10, 29, "the displacement adds to the shift, then wraps"},
        {496, 32 * 5 + 3, 3, "phase 512 reads 0; a displacement of several widths"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Image source(1, 1, 0x00FF00);
        Image destination(32, 1);
        DISTX *d = DISTX_new();
        d->source = source;
        d->x = c.x;
        d->wave.base = c.base;
        ASSERT_TRUE(DISTX_draw(d, destination));
        EXPECT_EQ(litColumn(destination, 0), c.wantColumn);
        DISTX_delete(&d);
    }
}

TEST(DistX, RowsOutsideTheDestinationAreSkipped) {
    Image source(8, 4);
    // Each row gets its own colour, so the checks can tell which source row landed where.
    for (int32_t row = 0; row < 4; ++row) IMG_setPixel(source, 0, row, 0x100 * (row + 1));
    IMG_setPixel(source, 3, 0, 0x555555);
    Image destination(8, 3, 0x777777);
    DISTX *d = DISTX_new();
    d->source = source;
    d->amplitude = 0;  // no wave: the rows only move by the displacement
    d->y = 1;
    ASSERT_TRUE(DISTX_draw(d, destination));
    // Source rows 0 and 1 land on rows 1 and 2; rows 2 and 3 fall below.
    EXPECT_EQ(IMG_getPixel(destination, 0, 1), 0x100u);
    EXPECT_EQ(IMG_getPixel(destination, 3, 1), 0x555555u);
    EXPECT_EQ(IMG_getPixel(destination, 0, 2), 0x200u);
    // Zero source pixels leave the destination as it was.
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(IMG_getPixel(destination, x, 0), 0x777777u);
    EXPECT_EQ(IMG_getPixel(destination, 1, 1), 0x777777u);
    // Four advances of 16, although two of the rows were not drawn. A row's phase thus depends on
    // its place in the source, not on how much is visible.
    EXPECT_EQ(d->wave.offset, 64);  // the wave still moved on for the rows left out

    d->y = -3;  // only source row 3 lands, on row 0
    IMG_clear(destination, 0);
    ASSERT_TRUE(DISTX_draw(d, destination));
    EXPECT_EQ(IMG_getPixel(destination, 0, 0), 0x400u);
    EXPECT_EQ(IMG_getPixel(destination, 0, 1), 0u);
    DISTX_delete(&d);
}

TEST(DistY, ColumnsReadSuccessivePhasesAndMoveDown) {
    Image source(4, 1, 0xABCDEF);
    Image destination(4, 1200);
    DISTY *d = DISTY_new();
    d->source = source;
    d->amplitude = 1024;
    d->y = 600;
    // The phases match the second DISTX case: 1020 + 16 wraps to 12, then 16 more for each column.
    d->wave.base = 1020;
    ASSERT_TRUE(DISTY_draw(d, destination));
    const int32_t phases[] = {12, 28, 44, 60};
    for (int32_t column = 0; column < 4; ++column)
        EXPECT_EQ(litRow(destination, column), 600 + (SINE_table[phases[column]] * 1024 >> 16)) << column;

    // The same record is reused with a destination 32 rows high, where a shift of -8 from row 0
    // wraps to row 24.
    Image narrow(1, 32);
    Image pixel(1, 1, 0x0000FF);
    d->source = pixel;
    d->amplitude = 16;
    d->y = 0;
    d->wave.base = 752;  // phase 768: -8 wraps to the bottom
    ASSERT_TRUE(DISTY_draw(d, narrow));
    EXPECT_EQ(litRow(narrow, 0), 24);
    DISTY_delete(&d);
}

TEST(DistY, ColumnsBeyondTheDestinationAreDropped) {
    // The demo's strip is 512 wide and the screen 256: the right half is left out.
    Image strip(512, 16, 0x0F0F0F);
    Image screen(256, 256);
    DISTY *d = DISTY_new();
    d->source = strip;
    d->y = 160;
    d->x = 0;
    ASSERT_TRUE(DISTY_draw(d, screen));
    for (int32_t x = 0; x < 256; ++x) {
        int32_t lit = 0;
        // The default amplitude shifts a column by -8 to 7, so the strip stays within rows 152 to
        // 182. Each column keeps its 16 lit pixels wherever the wave puts it.
        for (int32_t y = 0; y < 256; ++y) lit += IMG_getPixel(screen, x, y) != 0;
        ASSERT_EQ(lit, 16) << x;
    }
    d->x = -500;  // only source columns 500 .. 511 land, on columns 0 .. 11
    IMG_clear(screen, 0);
    ASSERT_TRUE(DISTY_draw(d, screen));
    EXPECT_NE(litRow(screen, 11), -1);
    EXPECT_EQ(litRow(screen, 12), -1);
    DISTY_delete(&d);
}

// A wave given a period beyond one sine table still reads the table, as the
// same phases would with the usual period.
TEST(DistX, ALongerPeriodReadsThePhaseWithinTheTable) {
    Image source(5, 40, 0x102030);
    Image longWave(64, 40);
    Image usual(64, 40);
    DISTX *d = DISTX_new();
    d->source = source;
    d->amplitude = 50;
    d->wave.period = 4096;
    // The first row reads phase 3016, which is 968 within the table. The usual period starts from
    // 3000 % 1024 = 952 and reaches the same 968. The 40 rows end at 3640, before the long period
    // wraps.
    d->wave.base = 3000;
    ASSERT_TRUE(DISTX_draw(d, longWave));
    d->wave.period = 1024;
    d->wave.base = 3000 % 1024;
    ASSERT_TRUE(DISTX_draw(d, usual));
    EXPECT_TRUE(samePixels(longWave, usual));
    DISTX_delete(&d);
}

TEST(DistX, StepAndFailures) {
    DISTX *x = DISTX_new();
    DISTY *y = DISTY_new();
    x->wave.base = 1020;
    x->wave.speed = 25;
    EXPECT_EQ(DISTX_step(x), 21);
    y->wave.base = 10;
    y->wave.speed = -25;
    EXPECT_EQ(DISTY_step(y), 1009);
    EXPECT_EQ(DISTX_step(nullptr), 0);
    EXPECT_EQ(DISTY_step(nullptr), 0);

    Image image(8, 8, 0x010101);
    Image copy(8, 8, 0x010101);
    // No source yet, no destination, no record: nothing drawn and the wave untouched.
    x->wave.offset = 5;
    EXPECT_FALSE(DISTX_draw(x, image));
    EXPECT_FALSE(DISTY_draw(y, image));
    // Giving both effects a source leaves the null destination as the reason for the next two
    // refusals.
    x->source = image;
    y->source = image;
    EXPECT_FALSE(DISTX_draw(x, nullptr));
    EXPECT_FALSE(DISTY_draw(y, nullptr));
    EXPECT_FALSE(DISTX_draw(nullptr, image));
    EXPECT_FALSE(DISTY_draw(nullptr, image));
    EXPECT_EQ(x->wave.offset, 5);
    EXPECT_TRUE(samePixels(image, copy));
    DISTX_delete(&x);
    DISTY_delete(&y);
    DISTX_delete(nullptr);
}
