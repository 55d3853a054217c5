// The loudness meter against signals whose loudness and true peak are known.
#include "sound/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// `seconds` of a sine at `hertz` whose peak is `dbfs` below full scale.
void addSine(std::vector<int16_t> *samples, double hertz, double dbfs, double seconds, double phase = 0.0) {
    const double amplitude = 32768.0 * std::pow(10.0, dbfs / 20.0);
    const int32_t n = static_cast<int32_t>(seconds * kRate);
    for (int32_t i = 0; i < n; ++i)
        samples->push_back(static_cast<int16_t>(
            std::lround(std::min(32767.0, amplitude * std::sin(2.0 * kPi * hertz * i / kRate + phase)))));
}

struct LoudCase {
    const char *name;
    std::vector<std::pair<double, double>> parts;  // (dBFS peak of a 997 Hz sine, seconds)
    double wantLufs;
    double tolerance;  // the three blocks across a change of level pass the gates too
};

TEST(Loudness, IntegratedLoudnessWithItsGates) {
    const LoudCase cases[] = {
        // A mono sine at -20 dBFS is 3 dB under its mean square's full scale: -23 LUFS.
        {"997 Hz at -20 dBFS", {{-20.0, 10.0}}, -23.0, 0.05},
        {"997 Hz near full scale", {{-0.01, 5.0}}, -3.02, 0.05},
        // Under -70 LUFS is left out by the absolute gate.
        {"-20 dBFS then -80 dBFS", {{-20.0, 5.0}, {-80.0, 5.0}}, -23.0, 0.2},
        // 16 LU under the rest is left out by the relative gate (10 LU under
        // the loudness of both halves, about -26 LUFS).
        {"-20 dBFS then -36 dBFS", {{-20.0, 5.0}, {-36.0, 5.0}}, -23.0, 0.2},
        // 6 LU under is kept: the mean of the two halves' powers.
        {"-20 dBFS then -26 dBFS", {{-20.0, 5.0}, {-26.0, 5.0}}, -23.0 + 10.0 * std::log10((1.0 + 0.25) / 2.0), 0.05},
    };
    for (const LoudCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> samples;
        for (const auto &[dbfs, seconds] : c.parts) addSine(&samples, 997.0, dbfs, seconds);
        LOUDNESS *meter = LOUDNESS_new(kRate);
        // In uneven pieces, as the recorder hands them over.
        for (size_t at = 0; at < samples.size(); at += 3001)
            LOUDNESS_add(meter, samples.data() + at, static_cast<int32_t>(std::min<size_t>(3001, samples.size() - at)));
        EXPECT_NEAR(LOUDNESS_integrated(meter), c.wantLufs, c.tolerance);
        LOUDNESS_delete(&meter);
    }
}

TEST(Loudness, SilenceHasNoLoudnessAndNoPeak) {
    std::vector<int16_t> silence(kRate * 2, 0);
    LOUDNESS *meter = LOUDNESS_new(kRate);
    LOUDNESS_add(meter, silence.data(), static_cast<int32_t>(silence.size()));
    EXPECT_EQ(LOUDNESS_integrated(meter), -HUGE_VAL);
    EXPECT_EQ(LOUDNESS_truePeak(meter), -HUGE_VAL);
    LOUDNESS_delete(&meter);
    EXPECT_EQ(LOUDNESS_new(100), nullptr);
}

// A sine at a quarter of the rate, 45 degrees off the samples: every sample
// is 3 dB under its peak, which only the oversampled peak sees.
TEST(Loudness, TruePeakSeesBetweenTheSamples) {
    std::vector<int16_t> samples;
    addSine(&samples, kRate / 4.0, -6.0, 1.0, kPi / 4.0);
    int32_t samplePeak = 0;
    for (int16_t s : samples) samplePeak = std::max(samplePeak, std::abs(int32_t{s}));
    EXPECT_NEAR(20.0 * std::log10(samplePeak / 32768.0), -9.0, 0.1);
    LOUDNESS *meter = LOUDNESS_new(kRate);
    LOUDNESS_add(meter, samples.data(), static_cast<int32_t>(samples.size()));
    EXPECT_NEAR(LOUDNESS_truePeak(meter), -6.0, 0.3);
    LOUDNESS_delete(&meter);
}

}  // namespace
