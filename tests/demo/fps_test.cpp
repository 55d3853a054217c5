// Frame pacing on the headless host's virtual clock.
#include <gtest/gtest.h>

#include "demo/fps.h"
#include "platform/headless.h"
#include "platform/host.h"

namespace {

struct PacingCase {
    const char *why;
    int32_t targetRate;
    uint32_t workMillis;    // virtual time between beginFrame and endFrame
    double wantElapsed;
    int32_t wantMeasured;
    int32_t wantSleepMicros;
    uint32_t wantSleptMillis;
    int32_t wantShown;
};

// The sleep is the period in whole microseconds less the elapsed time: at 30 fps, 33333 - 20000 =
// 13333, of which 13 whole milliseconds are slept. At 60 fps, 16666 - 17000 = -334 sleeps nothing.
// The shown rate is the target while time is left over, even under a millisecond, and the measured
// rate otherwise.
constexpr PacingCase kPacing[] = {
    {"two readings in one tick count as 1 us", 30, 0, 1.0, 1000000, 33332, 33, 30},
    {"60 fps, 16 ms of work: 666 us left sleeps 0 ms but shows 60", 60, 16, 16000.0, 62, 666, 0, 60},
    {"30 fps, 20 ms of work sleeps 13 ms", 30, 20, 20000.0, 50, 13333, 13, 30},
    {"a frame over budget sleeps nothing and shows the measured rate", 30, 40, 40000.0, 25, -6667, 0, 25},
    {"exactly on budget at 60 fps has no time to spare", 60, 17, 17000.0, 58, -334, 0, 58},
};

TEST(Fps, PacesAndMeasuresFrames) {
    for (const PacingCase &c : kPacing) {
        SCOPED_TRACE(c.why);
        HEADLESS_reset();
        HOST_sleep(5000);  // a clock that is not at 0
        FPS *fps = FPS_new();
        ASSERT_NE(fps, nullptr);
        fps->targetRate = c.targetRate;
        FPS_beginFrame(fps);
        EXPECT_EQ(fps->startMicros, 5000000.0);
        HOST_sleep(c.workMillis);
        FPS_endFrame(fps);
        EXPECT_EQ(fps->frameCount, 1);
        EXPECT_EQ(fps->elapsedMicros, c.wantElapsed);
        EXPECT_EQ(fps->measuredRate, c.wantMeasured);
        // Read after the work, so the difference holds only what FPS_sleep adds to the clock.
        const uint32_t before = HEADLESS_now();
        FPS_sleep(fps);
        EXPECT_EQ(fps->sleepMicros, c.wantSleepMicros);
        EXPECT_EQ(HEADLESS_now() - before, c.wantSleptMillis);
        EXPECT_EQ(fps->shownRate, c.wantShown);
        FPS_delete(&fps);
        EXPECT_EQ(fps, nullptr);
    }
}

// Two milliseconds past 0xFFFFFFFF the 32-bit count reads 1, so the end lies before the start. The
// negative difference is expected to become 1 us, which gives a rate of 1000000.
TEST(Fps, WrappedTickCountCountsAsOneMicrosecond) {
    HEADLESS_reset();
    HOST_sleep(0xFFFFFFFFu);  // the last tick before the count wraps
    FPS *fps = FPS_new();
    fps->targetRate = 30;
    FPS_beginFrame(fps);
    HOST_sleep(2);
    FPS_endFrame(fps);
    EXPECT_EQ(fps->elapsedMicros, 1.0);
    EXPECT_EQ(fps->measuredRate, 1000000);
    FPS_delete(&fps);
}

TEST(Fps, ZeroFilledAndNullSafe) {
    FPS *fps = FPS_new();
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(fps->targetRate, 0);
    EXPECT_EQ(fps->frameCount, 0);
    EXPECT_EQ(fps->startMicros, 0.0);
    // No rate set yet: no period to sleep out, and no division by zero.
    HEADLESS_reset();
    // Called without a beginFrame, so it measures from the zero-filled start.
    FPS_endFrame(fps);
    FPS_sleep(fps);
    EXPECT_EQ(HEADLESS_now(), 0u);
    FPS_delete(&fps);
    FPS_beginFrame(nullptr);
    FPS_endFrame(nullptr);
    FPS_sleep(nullptr);
    FPS_delete(nullptr);
    // The earlier delete set `fps` to null, so this passes a valid address holding null, unlike
    // the null address above.
    FPS_delete(&fps);
}

}  // namespace
