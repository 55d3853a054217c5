// Flash analysis against synthetic flicker whose counts are known.
#include "image/flash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kSide = 64;
constexpr int32_t kRate = 30;

// `seconds` of flicker at `hertz` between `dark` and `light` over the top
// `share` of the frame's rows (the rest stays dark), as a square wave.
struct Flicker {
    double hertz;
    double share;
    uint32_t dark, light;
    int32_t seconds;
};

FLASH *run(const Flicker &f, int32_t rate = kRate) {
    FLASH *flash = FLASH_new(kSide, kSide, rate);
    std::vector<uint32_t> frame(kSide * kSide);
    const int32_t rows = static_cast<int32_t>(std::lround(f.share * kSide));
    for (int32_t i = 0; i < f.seconds * rate; ++i) {
        const bool on = static_cast<int64_t>(std::floor(2.0 * f.hertz * i / rate)) % 2 == 1;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) frame[y * kSide + x] = y < rows && on ? f.light : f.dark;
        EXPECT_TRUE(FLASH_add(flash, frame.data()));
    }
    return flash;
}

struct FlickerCase {
    const char *name;
    Flicker flicker;
    int32_t wantGeneral, wantRed;  // most transitions in a one-second window
    bool wantPass;
};

const FlickerCase kCases[] = {
    {"3 Hz full screen: three flashes, the limit", {3, 1.0, 0x000000, 0xFFFFFF, 4}, 6, 0, true},
    {"4 Hz full screen: four flashes", {4, 1.0, 0x000000, 0xFFFFFF, 4}, 8, 0, false},
    {"4 Hz over 20% of the screen: under the area rule", {4, 0.2, 0x000000, 0xFFFFFF, 4}, 0, 0, true},
    {"4 Hz over 30% of the screen", {4, 0.3, 0x000000, 0xFFFFFF, 4}, 8, 0, false},
    {"10 Hz between two greys 0.05 apart: too small to count", {10, 1.0, 0x646464, 0x6E6E6E, 2}, 0, 0, true},
    {"4 Hz between whites above 0.8: the darker state is too light", {4, 1.0, 0xEBEBEB, 0xFFFFFF, 2}, 0, 0, true},
    {"4 Hz saturated red on black: red and general", {4, 1.0, 0x000000, 0xFF0000, 4}, 8, 8, false},
    {"4 Hz dim red, a red flash with a general change under 0.1", {4, 1.0, 0x000000, 0x800000, 4}, 0, 8, false},
};

TEST(Flash, SyntheticFlickerCountsAndVerdicts) {
    for (const FlickerCase &c : kCases) {
        SCOPED_TRACE(c.name);
        FLASH *flash = run(c.flicker);
        EXPECT_EQ(FLASH_worstGeneral(flash), c.wantGeneral);
        EXPECT_EQ(FLASH_worstRed(flash), c.wantRed);
        EXPECT_EQ(FLASH_passes(flash), c.wantPass);
        FLASH_delete(&flash);
    }
}

// The window slides: 4 Hz for one second at 30 fps after quiet seconds is
// found wherever it starts, and the seconds report where it was.
TEST(Flash, SecondsSayWhereItFlashed) {
    FLASH *flash = FLASH_new(kSide, kSide, kRate);
    std::vector<uint32_t> frame(kSide * kSide);
    for (int32_t i = 0; i < 4 * kRate; ++i) {
        // Flicker from frame 45 to frame 74: the middle of seconds 1 and 2.
        const bool flicker = i >= 45 && i < 75;
        const bool on = flicker && (i - 45) / 4 % 2 == 1;  // a change every 4 frames: 7.5 per second
        std::fill(frame.begin(), frame.end(), on ? 0xFFFFFFu : 0u);
        FLASH_add(flash, frame.data());
    }
    const std::vector<FLASH_SECOND> seconds = FLASH_seconds(flash);
    ASSERT_EQ(seconds.size(), 4u);
    EXPECT_EQ(seconds[0].general, 0);
    EXPECT_GT(seconds[1].general, 0);
    EXPECT_GT(seconds[2].general, 0);
    EXPECT_EQ(seconds[1].general + seconds[2].general, 8);
    EXPECT_FLOAT_EQ(seconds[1].area, 1.0f);
    EXPECT_EQ(seconds[3].general, 0);
    EXPECT_EQ(FLASH_worstGeneral(flash), 8);
    EXPECT_FALSE(FLASH_passes(flash));
    FLASH_delete(&flash);
}

// A slow swing counts as one transition each way however many frames it
// takes: the change is measured from the last extreme, not frame to frame.
TEST(Flash, SlowSwingsCountFromTheirExtremes) {
    FLASH *flash = FLASH_new(kSide, kSide, kRate);
    std::vector<uint32_t> frame(kSide * kSide);
    const uint32_t ramp[] = {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    for (uint32_t grey : ramp) {
        std::fill(frame.begin(), frame.end(), grey);
        FLASH_add(flash, frame.data());
    }
    EXPECT_EQ(FLASH_worstGeneral(flash), 2);
    FLASH_delete(&flash);
}

TEST(Flash, LuminanceFollowsSrgb) {
    FLASH_CURVE curve;
    FLASH_makeCurve(&curve);
    EXPECT_FLOAT_EQ(FLASH_luminance(&curve, 0x000000), 0.0f);
    EXPECT_NEAR(FLASH_luminance(&curve, 0xFFFFFF), 1.0f, 1e-6);
    EXPECT_NEAR(FLASH_luminance(&curve, 0x808080), 0.2158605f, 1e-6);  // (128/255 + 0.055)/1.055)^2.4
    EXPECT_NEAR(FLASH_luminance(&curve, 0xFF0000), 0.2126f, 1e-6);
    EXPECT_NEAR(FLASH_luminance(&curve, 0x00FF00), 0.7152f, 1e-6);
    // The whole-number twin: white is the top of its range, no overflow.
    EXPECT_EQ(FLASH_luminance16(&curve, 0xFFFFFF), 65535);
    EXPECT_EQ(FLASH_luminance16(&curve, 0x000000), 0);
    EXPECT_NEAR(FLASH_luminance16(&curve, 0x808080), 0.2158605 * 65536, 2);
}

TEST(Flash, RefusesBadArguments) {
    EXPECT_EQ(FLASH_new(0, 10, 30), nullptr);
    EXPECT_EQ(FLASH_new(10, 10, 0), nullptr);
    FLASH *flash = FLASH_new(4, 4, 30);
    EXPECT_FALSE(FLASH_add(flash, nullptr));
    EXPECT_EQ(flash->frames, 0);
    FLASH_delete(&flash);
    EXPECT_EQ(flash, nullptr);
    FLASH_delete(nullptr);
}

}  // namespace
