// The desktop backends' rule for the window's scale: --scale auto, and a
// scale asked for that does not fit the screen.
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct FitCase {
    int32_t asked, frameW, frameH, screenW, screenH, want;
    const char *note;  // "" when the asked scale fits
};
constexpr FitCase kFit[] = {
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
    for (const FitCase &c : kFit) {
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
