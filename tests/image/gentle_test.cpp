// The gentle mode's easing: calm frames pass untouched, large jumps are eased
// at the same pace per second at any rate, and what it shows passes the flash
// check where the drawn frames fail it.
#include "image/gentle.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/flash.h"
#include "image/img.h"

namespace {

constexpr int32_t kSide = 64;

IMG *filled(uint32_t color) {
    IMG *image = IMG_new();
    IMG_setSize(image, kSide, kSide);
    IMG_clear(image, color);
    return image;
}

TEST(Gentle, StepTakesTheSameShareOfTheWayPerSecond) {
    EXPECT_EQ(GENTLE_step(30), 32);  // an eighth
    EXPECT_EQ(GENTLE_step(60), 17);  // 1 - sqrt(7/8)
    EXPECT_EQ(GENTLE_step(0), 256);
}

struct CalmCase {
    const char *name;
    uint32_t before, after;
    int32_t rows;  // rows of the frame that change
};

// Frames that are shown exactly as drawn.
const CalmCase kCalm[] = {
    {"a small grey step over the whole frame", 0x404040, 0x505050, kSide},
    {"black to white over 6 of 64 rows (9%)", 0x000000, 0xFFFFFF, 6},
    {"nothing changes", 0x123456, 0x123456, kSide},
};

TEST(Gentle, CalmFramesAreShownAsDrawn) {
    for (const CalmCase &c : kCalm) {
        SCOPED_TRACE(c.name);
        GENTLE *gentle = GENTLE_new(kSide, kSide);
        IMG *first = filled(c.before);
        IMG *second = filled(c.before);
        IMG_fillRect(second, 0, 0, kSide, c.rows, c.after);
        const std::vector<uint32_t> drawn(second->pixels, second->pixels + kSide * kSide);
        EXPECT_EQ(GENTLE_ease(gentle, first, 30), first);  // the first frame is shown as drawn
        EXPECT_EQ(GENTLE_ease(gentle, second, 30), second);
        EXPECT_EQ(std::vector<uint32_t>(second->pixels, second->pixels + kSide * kSide), drawn);
        IMG_delete(&first);
        IMG_delete(&second);
        GENTLE_delete(&gentle);
    }
}

// Black to white over the whole frame moves an eighth of the way per frame at
// 30 fps, arrives, and from then on the drawn frame is shown itself.
TEST(Gentle, LargeJumpIsEasedUntilItArrives) {
    GENTLE *gentle = GENTLE_new(kSide, kSide);
    IMG *black = filled(0x000000), *white = filled(0xFFFFFF);
    GENTLE_ease(gentle, black, 30);
    const IMG *shown = GENTLE_ease(gentle, white, 30);
    ASSERT_NE(shown, white);
    EXPECT_EQ(shown->pixels[0], 0x1F1F1Fu);  // 255 * 32 / 256, truncated
    EXPECT_EQ(white->pixels[0], 0xFFFFFFu);  // the drawn frame is never changed
    int32_t frames = 1;
    while (GENTLE_ease(gentle, white, 30) != white && frames < 100) ++frames;
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 40);
    EXPECT_EQ(gentle->shown->pixels[kSide * kSide - 1], 0xFFFFFFu);
    // Turning the mode on again starts from the next frame as drawn.
    GENTLE_reset(gentle);
    EXPECT_EQ(GENTLE_ease(gentle, black, 30), black);
    IMG_delete(&black);
    IMG_delete(&white);
    GENTLE_delete(&gentle);
}

// A full-frame flicker at 5 Hz fails the flash check as drawn and passes as
// the mode shows it, at 30 and at 60 frames per second.
TEST(Gentle, ShownFlickerPassesTheFlashCheck) {
    for (int32_t rate : {30, 60}) {
        SCOPED_TRACE(rate);
        GENTLE *gentle = GENTLE_new(kSide, kSide);
        FLASH *drawnCheck = FLASH_new(kSide, kSide, rate), *shownCheck = FLASH_new(kSide, kSide, rate);
        IMG *dark = filled(0x202020), *light = filled(0xE0E0E0);
        for (int32_t i = 0; i < 4 * rate; ++i) {
            const IMG *drawn = (i * 10 / rate) % 2 ? light : dark;
            FLASH_add(drawnCheck, drawn->pixels);
            FLASH_add(shownCheck, GENTLE_ease(gentle, drawn, rate)->pixels);
        }
        EXPECT_FALSE(FLASH_passes(drawnCheck));
        EXPECT_TRUE(FLASH_passes(shownCheck));
        FLASH_delete(&drawnCheck);
        FLASH_delete(&shownCheck);
        IMG_delete(&dark);
        IMG_delete(&light);
        GENTLE_delete(&gentle);
    }
}

TEST(Gentle, RefusesBadArguments) {
    EXPECT_EQ(GENTLE_new(0, 4), nullptr);
    GENTLE *gentle = GENTLE_new(kSide, kSide);
    IMG *small = IMG_new();  // 16 x 16: another size is passed on as drawn
    EXPECT_EQ(GENTLE_ease(gentle, small, 30), small);
    EXPECT_EQ(GENTLE_ease(gentle, nullptr, 30), nullptr);
    EXPECT_EQ(GENTLE_ease(nullptr, small, 30), small);
    IMG_delete(&small);
    GENTLE_delete(&gentle);
    EXPECT_EQ(gentle, nullptr);
    GENTLE_delete(nullptr);
}

}  // namespace
