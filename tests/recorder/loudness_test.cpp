// --loudness as a user runs it: the WAV measured to EBU R128 afterwards, its
// true peak, the line that says the gain; and the playback limiter of
// --volume on the loudest scene's sound at every gain it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/limiter.h"
#include "tests/recorder/record.h"
#include "sound/loudness.h"
#include "tests/support/wav.h"

namespace {

struct Measured {
    double lufs, peak;
};

Measured measure(const std::vector<int16_t> &samples) {
    LOUDNESS *meter = LOUDNESS_new(44100);
    LOUDNESS_add(meter, samples.data(), static_cast<int32_t>(samples.size()));
    const Measured m{LOUDNESS_integrated(meter), LOUDNESS_truePeak(meter)};
    LOUDNESS_delete(&meter);
    return m;
}

TEST(RecordLoudness, BringsASixtySecondRecordingToTheTarget) {
    const std::string folder = RECORD_tempName("loudness");
    RECORD_removeFolder(folder);
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    std::string out, errors;
    ASSERT_EQ(RECORD_captureOutput("--seconds 60 --wav plain.wav", folder, &out, &errors), 0) << errors;
    ASSERT_EQ(RECORD_captureOutput("--seconds 60 --loudness -16 --wav loud.wav", folder, &out, &errors), 0)
        << errors;
    const WavFile plain = readWav(folder + "/plain.wav"), loud = readWav(folder + "/loud.wav");
    ASSERT_TRUE(loud.valid);
    EXPECT_EQ(loud.samples.size(), plain.samples.size());  // as long, so still in step with the picture
    const Measured before = measure(plain.samples), after = measure(loud.samples);
    EXPECT_NEAR(after.lufs, -16.0, 1.0);
    EXPECT_LE(after.peak, -1.0);
    // One line, with the gain that took it there and what the run measured.
    const size_t line = errors.find("plovdemo-capture: --loudness -16.0: applied +");
    const size_t measured = errors.find(" measured ", line);
    ASSERT_NE(line, std::string::npos) << errors;
    ASSERT_NE(measured, std::string::npos) << errors;
    double gain = 0.0, own = 0.0;
    ASSERT_EQ(std::sscanf(errors.c_str() + line, "plovdemo-capture: --loudness -16.0: applied %lf dB", &gain), 1);
    ASSERT_EQ(std::sscanf(errors.c_str() + measured, " measured %lf LUFS", &own), 1);
    EXPECT_NEAR(gain, -16.0 - before.lufs, 3.0);
    EXPECT_NEAR(own, before.lufs, 0.05);
    EXPECT_EQ(RECORD_lines(errors), 1);
    RECORD_removeFolder(folder);
}

TEST(RecordLoudness, RefusesWhatItCannotDo) {
    const char *const refused[] = {
        "--seconds 1 --loudness -16",                         // nothing that has sound
        "--seconds 1 --loudness -3 --wav /dev/null",          // louder than the range
        "--seconds 1 --loudness loud --wav /dev/null",
        "--seconds 1 --loudness -16 --gain 6 --wav /dev/null",  // one or the other
    };
    for (const char *options : refused) {
        SCOPED_TRACE(options);
        EXPECT_EQ(RECORD_capture(options), 2);
    }
}

// The limiter that plovdemo --volume plays through, on the loudest scene's
// sound: no gain up to the largest clips a sample or passes -1 dBTP.
TEST(RecordVolume, NoGainClipsTheLoudestScene) {
    const std::string wav = RECORD_tempName("logo.wav");
    ASSERT_EQ(RECORD_capture("--quiet --scene logo --seconds 25 --wav " + wav), 0);
    const std::vector<int16_t> in = readWav(wav).samples;
    std::remove(wav.c_str());
    ASSERT_GT(in.size(), 44100u * 20);
    double lastLufs = -HUGE_VAL;
    for (double gainDb : {0.0, 6.0, 12.0, 18.0, 24.0}) {
        SCOPED_TRACE(gainDb);
        LIMITER limiter;
        LIMITER_init(&limiter, gainDb, -1.0, 44100);
        std::vector<int16_t> out(in.size());
        LIMITER_run(&limiter, in.data(), out.data(), static_cast<int32_t>(in.size()));
        const int64_t atFullScale = std::count_if(out.begin(), out.end(), [](int16_t v) { return v == 32767 || v == -32768; });
        EXPECT_EQ(atFullScale, 0);
        const Measured m = measure(out);
        EXPECT_LE(m.peak, -1.0 + 0.05);
        EXPECT_GT(m.lufs, lastLufs);  // every step is louder
        lastLufs = m.lufs;
    }
}

}  // namespace
