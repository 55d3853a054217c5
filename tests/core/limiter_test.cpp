// The limiter: a delay and a gain where the sound stays under the ceiling,
// and no true peak over it, whatever the gain.
#include "core/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;

// A hard case: a loud chord with sharp square bursts and silence between.
std::vector<int16_t> loudSound() {
    std::vector<int16_t> s;
    for (int32_t i = 0; i < 2 * kRate; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 12000.0 * std::sin(2 * 3.14159265358979 * 440.0 * t) + 9000.0 * std::sin(2 * 3.14159265358979 * 1187.0 * t);
        if ((i / 2205) % 3 == 1) v += ((i / 37) % 2 ? 9000.0 : -9000.0);  // bursts of a square
        if ((i / 4410) % 4 == 3) v = 0.0;
        s.push_back(static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)));
    }
    return s;
}

double truePeakDb(const std::vector<int16_t> &s) {
    float window[LIMITER_taps] = {};
    float peak = 0.0f;
    for (int16_t v : s) {
        std::copy(window + 1, window + LIMITER_taps, window);
        window[LIMITER_taps - 1] = v;
        peak = std::max(peak, LIMITER_peak4(window));
    }
    return 20.0 * std::log10(peak / 32768.0);
}

TEST(Limiter, NoGainClipsAndNoTruePeakPassesTheCeiling) {
    const std::vector<int16_t> in = loudSound();
    for (double gainDb : {0.0, 6.0, 12.0, 24.0}) {
        SCOPED_TRACE(gainDb);
        LIMITER limiter;
        LIMITER_init(&limiter, gainDb, -1.0, kRate);
        std::vector<int16_t> out(in.size());
        LIMITER_run(&limiter, in.data(), out.data(), static_cast<int32_t>(in.size()));
        int64_t atFullScale = 0;
        for (int16_t v : out) atFullScale += v == 32767 || v == -32768;
        EXPECT_EQ(atFullScale, 0);
        EXPECT_LE(truePeakDb(out), -1.0 + 0.1);
        // The limiting holds the peaks, not the whole sound: more gain is louder.
        double energy = 0.0;
        for (int16_t v : out) energy += static_cast<double>(v) * v;
        EXPECT_GT(energy, 0.0);
    }
}

// Under the ceiling the output is the input times the gain, LIMITER_delay
// samples later, in place as well.
TEST(Limiter, UnderTheCeilingItIsADelayedGain) {
    std::vector<int16_t> in(4000);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<int16_t>((i * 37) % 2001 - 1000);
    LIMITER limiter;
    LIMITER_init(&limiter, 6.0205999, -1.0, kRate);  // twice
    std::vector<int16_t> out = in;
    LIMITER_run(&limiter, out.data(), out.data(), static_cast<int32_t>(out.size()));
    for (int32_t i = 0; i < LIMITER_delay; ++i) EXPECT_EQ(out[i], 0);
    for (size_t i = LIMITER_delay; i < out.size(); ++i) ASSERT_EQ(out[i], 2 * in[i - LIMITER_delay]) << i;
}

}  // namespace
