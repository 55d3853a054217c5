// The scene sequence without keys, as recorded from the show: which scene
// starts after how many presents and at what virtual time, and how its second
// of music begins; and the sound file the recorder writes for the same run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/demo-show/showrun.h"

namespace {

struct Expected {
    int32_t  scene;
    int32_t  presents;
    int32_t  counted;
    uint32_t millis;
    int16_t  first[SHOWRUN_firstSamples];
};

// Recorded from the fixed seed. Start-up presents its picture and 96 tones,
// so the first music and the first main scene start after 97 presents and no
// time at all; each main scene then adds its 32 fade presents and 3000
// counted frames of 33 ms. The first 3 passes run no ball and no logo scene.
constexpr Expected kSequence[] = {
    {SHOWRUN_NOISE, 0, -1, 0, {-220, 133, 109, -81, 145, 242, 188, 236}},
    {SHOWRUN_STARTUP, 97, -1, 0, {135, 135, 135, 135, 20, 20, 20, 20}},
    {SHOWRUN_MAIN, 97, 0, 0, {105, 133, 161, 188, 187, 215, 242, 269}},
    {SHOWRUN_MAIN, 3129, 3000, 99000, {-1795, -1729, -1627, -1614, -1623, -1644, -1650, -1631}},
    {SHOWRUN_MAIN, 6161, 6000, 198000, {1480, 1504, 1537, 1545, 1548, 1546, 1547, 1553}},
    {SHOWRUN_MAIN, 9193, 9000, 297000, {44, 50, 58, 60, 62, 61, 62, 63}},
};
constexpr int32_t kSequenceFrames = 9193 + 1;

// A start in the form of a row of kSequence, for recording anew.
std::string row(const SHOWRUN_START &s) {
    char text[160];
    int n = std::snprintf(text, sizeof text, "{%d, %d, %d, %u, {", s.scene, s.presents, s.counted, s.millis);
    for (int32_t i = 0; i < SHOWRUN_firstSamples; ++i)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), i ? ", %d" : "%d", s.first[i]);
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "}},");
    return text;
}

const SHOWRUN_RESULT &sequenceRun() {
    static const SHOWRUN_RESULT run = [] {
        SHOWRUN_OPTIONS options;
        options.stopAfter = kSequenceFrames;
        return SHOWRUN_run(options);
    }();
    return run;
}

TEST(Sequence, WithoutKeysTheScenesAndTheirMusicAreTheRecordedOnes) {
    const SHOWRUN_RESULT &run = sequenceRun();
    ASSERT_TRUE(run.complete);
    std::string observed;
    for (const SHOWRUN_START &s : run.starts) observed += "\n    " + row(s);
    ASSERT_EQ(run.starts.size(), std::size(kSequence)) << observed;
    for (size_t i = 0; i < run.starts.size(); ++i) {
        const SHOWRUN_START &got = run.starts[i];
        const Expected &want = kSequence[i];
        SCOPED_TRACE(testing::Message() << "start " << i << observed);
        EXPECT_EQ(got.scene, want.scene);
        EXPECT_EQ(got.presents, want.presents);
        EXPECT_EQ(got.counted, want.counted);
        EXPECT_EQ(got.millis, want.millis);
        for (int32_t k = 0; k < SHOWRUN_firstSamples; ++k) EXPECT_EQ(got.first[k], want.first[k]) << k;
    }
}

// Independent of the recording: each scene's length in presents and counted
// frames, and its time at 33 ms a frame, separate one start from the next.
TEST(Sequence, ScenesLastTheirFullLengthWithoutKeys) {
    const SHOWRUN_RESULT &run = sequenceRun();
    ASSERT_TRUE(run.complete);
    const struct { int32_t fadePresents, frames; } kLength[] = {
        {0, 0}, {0, 0}, {32, 3000}, {0, 750}, {32, 501},  // by SHOWRUN_SCENE
    };
    for (size_t i = 3; i < run.starts.size(); ++i) {
        const SHOWRUN_START &before = run.starts[i - 1], &now = run.starts[i];
        SCOPED_TRACE(i);
        const auto &length = kLength[before.scene];
        EXPECT_EQ(now.presents - before.presents, length.fadePresents + length.frames);
        EXPECT_EQ(now.counted - before.counted, length.frames);
        EXPECT_EQ(now.millis - before.millis, static_cast<uint32_t>(length.frames * 33));
    }
}

// Where the rare scenes first come without keys: the logo scene after the
// 156th main scene, the ball scene after the 218th (about 4.3 and 6 hours of
// show). Too long for every run (about a minute here); by hand:
//   tests_demo_show --gtest_also_run_disabled_tests --gtest_filter=Sequence.DISABLED_*
TEST(Sequence, DISABLED_FirstLogoAndBallScenesWithoutKeys) {
    SHOWRUN_OPTIONS options;
    options.stopAfter = 661606 + 1;
    options.timeoutSeconds = 3000;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    ASSERT_TRUE(run.complete);
    const struct { int32_t scene, mainsBefore, presents, counted; uint32_t millis; } kFirst[] = {
        {SHOWRUN_LOGO, 156, 473121, 468000, 15444000},
        {SHOWRUN_BALL, 218, 661606, 654501, 21598533},
    };
    for (const auto &want : kFirst) {
        SCOPED_TRACE(want.scene);
        int32_t mains = 0;
        const SHOWRUN_START *first = nullptr;
        for (const SHOWRUN_START &s : run.starts) {
            if (s.scene == want.scene) { first = &s; break; }
            mains += s.scene == SHOWRUN_MAIN;
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(mains, want.mainsBefore);
        EXPECT_EQ(first->presents, want.presents);
        EXPECT_EQ(first->counted, want.counted);
        EXPECT_EQ(first->millis, want.millis);
    }
}

#ifdef PLOVDEMO_CAPTURE
std::vector<int16_t> readWav(const std::string &path, int32_t *rate, int32_t *channels, int32_t *bits) {
    std::vector<int16_t> samples;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return samples;
    uint8_t header[44];
    if (std::fread(header, 1, 44, file) == 44 && std::string(reinterpret_cast<char *>(header), 4) == "RIFF" &&
        std::string(reinterpret_cast<char *>(header) + 8, 8) == "WAVEfmt ") {
        auto u16 = [&header](int32_t at) { return header[at] | header[at + 1] << 8; };
        auto u32 = [&u16](int32_t at) { return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16; };
        *channels = u16(22);
        *rate = static_cast<int32_t>(u32(24));
        *bits = u16(34);
        samples.resize(u32(40) / 2);
        samples.resize(std::fread(samples.data(), 2, samples.size(), file));
    }
    std::fclose(file);
    return samples;
}

// The recorder's sound file for the same run: every scene's second starts at
// the scene's virtual time with the samples the show handed over, and loops
// unchanged until the next scene starts.
TEST(Sequence, SoundFileLoopsEachScenesSecondFromItsStart) {
    const std::string wav = testing::TempDir() + "plovdemo-sequence-" + std::to_string(getpid()) + ".wav";
    const std::string command = std::string(PLOVDEMO_CAPTURE) + " --seconds 300 --wav " + wav + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int32_t rate = 0, channels = 0, bits = 0;
    const std::vector<int16_t> samples = readWav(wav, &rate, &channels, &bits);
    std::remove(wav.c_str());
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(bits, 16);
    // The recorder stops at the first present at or after 300 s.
    ASSERT_GE(samples.size(), 300u * 44100u);
    ASSERT_LT(samples.size(), 300u * 44100u + 33 * 441 / 10 + 1);

    // Starts at the same time replace one another; the last one plays.
    std::vector<const Expected *> playing;
    for (const Expected &e : kSequence) {
        if (!playing.empty() && playing.back()->millis == e.millis) playing.pop_back();
        playing.push_back(&e);
    }
    for (size_t i = 0; i < playing.size(); ++i) {
        const Expected &e = *playing[i];
        SCOPED_TRACE(testing::Message() << "second starting at " << e.millis << " ms");
        const size_t from = static_cast<size_t>(e.millis) * 441 / 10;
        const size_t to = i + 1 < playing.size() ? static_cast<size_t>(playing[i + 1]->millis) * 441 / 10 : samples.size();
        ASSERT_LE(to, samples.size());
        for (int32_t k = 0; k < SHOWRUN_firstSamples; ++k) EXPECT_EQ(samples[from + k], e.first[k]) << k;
        size_t mismatches = 0;
        for (size_t at = from + 44100; at < to; ++at) mismatches += samples[at] != samples[at - 44100];
        EXPECT_EQ(mismatches, 0u);
    }
}
#endif

}  // namespace
