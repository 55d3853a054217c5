// The desktop options' rules that both desktop backends share: how a window
// id is written, where the picture goes in another program's window, and the
// window's scale (--scale auto, and a scale asked for that does not fit).
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct IdCase { const char *text; bool ok; uint64_t want; };
constexpr IdCase kIds[] = {
    {"12345", true, 12345},
    {"0x1a0000f", true, 0x1a0000f},          // as XScreenSaver writes XSCREENSAVER_WINDOW
    {"0X1A0000F", true, 0x1a0000f},
    {"0xFFFFFFFF", true, 0xFFFFFFFFu},       // the largest 32-bit id
    {"4294967295", true, 0xFFFFFFFFu},
    {"007", true, 7},                        // leading zeros are decimal, not octal
    {"0x100000000", false, 0},               // past 32 bits
    {"4294967296", false, 0},
    {"99999999999999999999999", false, 0},   // would wrap a 64-bit sum
    {"0", false, 0},                         // no window
    {"0x0", false, 0},
    {"", false, 0},
    {"0x", false, 0},
    {"-1", false, 0},
    {"+5", false, 0},
    {" 5", false, 0},
    {"5 ", false, 0},
    {"12x", false, 0},
    {"1e3", false, 0},
    {"0xg", false, 0},
    {"$(reboot)", false, 0},
};

TEST(Desktop, WindowIdIsDecimalOrHexAndNothingElse) {
    for (const IdCase &c : kIds) {
        SCOPED_TRACE(c.text);
        uint64_t id = 77;
        EXPECT_EQ(DESKTOP_windowId(c.text, &id), c.ok);
        EXPECT_EQ(id, c.ok ? c.want : 77u);  // untouched when refused
    }
    uint64_t id = 0;
    EXPECT_FALSE(DESKTOP_windowId(nullptr, &id));
    EXPECT_FALSE(DESKTOP_windowId("5", nullptr));
}

struct FitCase { int32_t w, h; DESKTOP_FIT want; };
constexpr FitCase kFits[] = {
    {256, 256, {1, 1, 0, 0, 256, 256}},
    {1279, 1023, {3, 1, 255, 127, 768, 768}},  // odd sizes: the extra pixel of centring goes right and down
    {700, 600, {2, 1, 94, 44, 512, 512}},
    {1920, 1080, {4, 1, 448, 28, 1024, 1024}},
    {256, 255, {1, 2, 64, 63, 128, 128}},     // a pixel short: half the size
    {300, 200, {1, 2, 86, 36, 128, 128}},
    {152, 112, {1, 3, 33, 13, 85, 85}},       // Windows' preview box: 1/2 would be 128
    {128, 128, {1, 2, 0, 0, 128, 128}},
    {85, 300, {1, 3, 0, 107, 85, 85}},        // 256 / 3 fits 85 exactly
    {84, 300, {1, 4, 10, 118, 64, 64}},
    {1, 1, {1, 129, 0, 0, 1, 1}},             // the smallest area still shows a pixel
    {0, -5, {1, 129, 0, 0, 1, 1}},            // no area at all is the smallest one
};

TEST(Desktop, FitIsTheLargestWholeScaleOrExactFractionCentred) {
    for (const FitCase &c : kFits) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const DESKTOP_FIT got = DESKTOP_fit(c.w, c.h, 256, 256);
        EXPECT_EQ(got.scale, c.want.scale);
        EXPECT_EQ(got.shrink, c.want.shrink);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
}

TEST(Desktop, FitNeverLeavesTheAreaAndNoLargerFitWould) {
    for (int32_t w = 1; w <= 600; w += 7) {
        for (int32_t h = 1; h <= 600; h += 11) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            const DESKTOP_FIT f = DESKTOP_fit(w, h, 256, 256);
            ASSERT_TRUE(f.scale == 1 || f.shrink == 1);
            ASSERT_GE(f.x, 0);
            ASSERT_GE(f.y, 0);
            ASSERT_LE(f.x + f.width, w);
            ASSERT_LE(f.y + f.height, h);
            if (f.shrink > 1) ASSERT_TRUE(256 / (f.shrink - 1) > w || 256 / (f.shrink - 1) > h);
            else ASSERT_TRUE(256 * (f.scale + 1) > w || 256 * (f.scale + 1) > h);
        }
    }
}


struct ScaleCase {
    int32_t asked, frameW, frameH, screenW, screenH, want;
    const char *note;  // "" when the asked scale fits
};
constexpr ScaleCase kScales[] = {
    {8, 6, 26, 1280, 1024, 3, "plovdemo: warning: --scale 8 does not fit the 1280x1024 screen: the window takes scale 3\n"},
    {4, 0, 0, 1024, 1024, 4, ""},     // exactly the screen: it fits
    {4, 6, 26, 1024, 1024, 3,         // the frame is part of the window
     "plovdemo: warning: --scale 4 does not fit the 1024x1024 screen: the window takes scale 3\n"},
    {3, 6, 26, 1920, 1080, 3, ""},
    {8, 6, 26, 3840, 2160, 8, ""},
    {2, 6, 26, 200, 150, 1,           // smaller than the picture: scale 1 at least
     "plovdemo: warning: --scale 2 does not fit the 200x150 screen: the window takes scale 1\n"},
    {1, 6, 26, 200, 150, 1, ""},      // scale 1 is never refused, and never said
    {8, 0, 0, 2147483647, 2048, 8, ""},  // no wrap-around near the limits
};

TEST(Desktop, AskedScaleTakesTheLargestThatFits) {
    for (const ScaleCase &c : kScales) {
        SCOPED_TRACE(testing::Message() << "--scale " << c.asked << " on " << c.screenW << "x" << c.screenH);
        char note[200];
        std::memset(note, 'x', sizeof note);
        EXPECT_EQ(DESKTOP_fitScale(c.asked, 256, 256, c.frameW, c.frameH, c.screenW, c.screenH, note, sizeof note), c.want);
        EXPECT_EQ(std::string(note), c.note);
    }
}

TEST(Desktop, ANoteTooLongIsCutAndEnded) {
    char note[16];
    EXPECT_EQ(DESKTOP_fitScale(8, 256, 256, 0, 0, 800, 600, note, sizeof note), 2);
    EXPECT_EQ(std::string(note), "plovdemo: warni");
    EXPECT_EQ(DESKTOP_fitScale(8, 256, 256, 0, 0, 800, 600, nullptr, 0), 2);
}

struct AutoCase {
    int32_t screenW, screenH, want;
};
constexpr AutoCase kAuto[] = {
    {1920, 1080, 3},  // 80% of 1080 is 864: three 256-pixel blocks
    {1280, 1024, 3},
    {3840, 2160, 6},
    {800, 600, 1},
    {100, 100, 1},    // never below 1
    {20000, 20000, 8},  // never above 8
};

TEST(Desktop, AutoScaleFitsFourFifthsOfTheSmallerSide) {
    for (const AutoCase &c : kAuto) {
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH);
        EXPECT_EQ(DESKTOP_autoScale(256, c.screenW, c.screenH), c.want);
    }
    EXPECT_EQ(DESKTOP_autoScale(0, 1920, 1080), 1);
}

}  // namespace
