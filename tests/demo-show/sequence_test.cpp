// The scene sequence as recorded from the show, without keys and with a space
// that leads to the rare scenes: which scene starts after how many presents and
// at what virtual time, and how its second of music begins; and the sound file
// the recorder writes for the run without keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/plovdemo.h"
#include "platform/host.h"
#include "tests/demo-show/showrun.h"
#include "tests/support/wav.h"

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
// Start-up starts two seconds: the sound output's quiet one, then the first music.
constexpr Expected kSequence[] = {
    {sceneStartUp, 0, -1, 0, {-220, 133, 109, -81, 145, 242, 188, 236}},
    {sceneStartUp, 97, -1, 0, {135, 135, 135, 135, 20, 20, 20, 20}},
    {sceneMain, 97, 0, 0, {105, 133, 161, 188, 187, 215, 242, 269}},
    {sceneMain, 3129, 3000, 99000, {-1795, -1729, -1627, -1614, -1623, -1644, -1650, -1631}},
    {sceneMain, 6161, 6000, 198000, {1480, 1504, 1537, 1545, 1548, 1546, 1547, 1553}},
    {sceneMain, 9193, 9000, 297000, {44, 50, 58, 60, 62, 61, 62, 63}},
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

// Compares the starts of a run from start `from` on with the recorded ones.
void expectStarts(const SHOWRUN_RESULT &run, size_t from, const Expected *want, size_t count) {
    ASSERT_TRUE(run.complete);
    std::string observed;
    for (const SHOWRUN_START &s : run.starts) observed += "\n    " + row(s);
    ASSERT_EQ(run.starts.size(), from + count) << observed;
    for (size_t i = 0; i < count; ++i) {
        const SHOWRUN_START &got = run.starts[from + i];
        const Expected &w = want[i];
        SCOPED_TRACE(testing::Message() << "start " << from + i << observed);
        EXPECT_EQ(got.scene, w.scene);
        EXPECT_EQ(got.presents, w.presents);
        EXPECT_EQ(got.counted, w.counted);
        EXPECT_EQ(got.millis, w.millis);
        for (int32_t k = 0; k < SHOWRUN_firstSamples; ++k) EXPECT_EQ(got.first[k], w.first[k]) << k;
    }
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
    expectStarts(sequenceRun(), 0, kSequence, std::size(kSequence));
}

// Space ends a scene after the frame that handled it, and the shorter scene
// leaves the generator elsewhere: here the rare scenes follow at once. The
// starts are compared from the one after the first main scene's on.
TEST(Sequence, SpaceLeadsToTheRareScenes) {
    struct Case {
        int32_t  spaceAt, frames;
        Expected starts[2];
        size_t   count;
    };
    const Case cases[] = {
        {208, 960, {{sceneBall, 209, 79, 2607, {-2045, -2038, -2029, -2022, -2022, -2014, -2007, -2218}},
                    {sceneMain, 959, 829, 27357, {-306, -304, -302, -300, -288, -274, -272, -321}}}, 2},
        {206, 240, {{sceneLogo, 239, 77, 2541, {-409, -374, -322, -235, -164, -107, -52, 0}}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "space at " << c.spaceAt);
        SHOWRUN_OPTIONS options;
        options.keys = {{c.spaceAt, HOST_KEY_SPACE}};
        options.stopAfter = c.frames;
        expectStarts(SHOWRUN_run(options), 3, c.starts, c.count);
    }
}

// Independent of the recording: each scene's length in presents and counted
// frames, and its time at 33 ms a frame, separate one start from the next.
TEST(Sequence, ScenesLastTheirFullLengthWithoutKeys) {
    const SHOWRUN_RESULT &run = sequenceRun();
    ASSERT_TRUE(run.complete);
    // The fade-out presents of each scene's start, by currentScene.
    int32_t fadePresents[PLOVDEMO_sceneIds] = {};
    fadePresents[sceneMain] = 32;
    fadePresents[sceneLogo] = 32;
    for (size_t i = 3; i < run.starts.size(); ++i) {
        const SHOWRUN_START &before = run.starts[i - 1], &now = run.starts[i];
        SCOPED_TRACE(i);
        const SCENE *scene = PLOVDEMO_sceneById(before.scene);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(now.presents - before.presents, fadePresents[before.scene] + scene->frames);
        EXPECT_EQ(now.counted - before.counted, scene->frames);
        EXPECT_EQ(now.millis - before.millis, static_cast<uint32_t>(scene->frames * 33));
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
        {sceneLogo, 156, 473121, 468000, 15444000},
        {sceneBall, 218, 661606, 654501, 21598533},
    };
    for (const auto &want : kFirst) {
        SCOPED_TRACE(want.scene);
        int32_t mains = 0;
        const SHOWRUN_START *first = nullptr;
        for (const SHOWRUN_START &s : run.starts) {
            if (s.scene == want.scene) { first = &s; break; }
            mains += s.scene == sceneMain;
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(mains, want.mainsBefore);
        EXPECT_EQ(first->presents, want.presents);
        EXPECT_EQ(first->counted, want.counted);
        EXPECT_EQ(first->millis, want.millis);
    }
}

#ifdef PLOVDEMO_CAPTURE
// The recorder's sound file for the same run: every scene's second starts at
// the scene's virtual time with the samples the show handed over, and loops
// unchanged until the next scene starts.
TEST(Sequence, SoundFileLoopsEachScenesSecondFromItsStart) {
    const std::string wav = testing::TempDir() + "plovdemo-sequence-" + std::to_string(getpid()) + ".wav";
    const std::string command = std::string(PLOVDEMO_CAPTURE) + " --seconds 300 --wav " + wav + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const WavFile file = readWav(wav);
    const std::vector<int16_t> &samples = file.samples;
    std::remove(wav.c_str());
    EXPECT_TRUE(file.valid);
    EXPECT_EQ(file.rate, 44100);
    EXPECT_EQ(file.channels, 1);
    EXPECT_EQ(file.bits, 16);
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

std::string readText(const std::string &path) {
    std::string text;
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// M mutes and unmutes the sound and nothing else. The first main scene's
// second loops from 0 ms; muted at 5 s, the recorder's sound file is silent
// until M at 12 s starts that second again from its first sample. Every frame
// is the one the run without M presents.
TEST(Sequence, MuteKeySilencesTheSoundFileUntilPressedAgain) {
    const std::string base = testing::TempDir() + "plovdemo-mute-" + std::to_string(getpid());
    const std::string keys[] = {"", " --keys @5:M,@12:M"};
    WavFile wav[2];
    std::string hashes[2];
    for (int32_t run = 0; run < 2; ++run) {
        const std::string name = base + "-" + std::to_string(run);
        const std::string command = std::string(PLOVDEMO_CAPTURE) + " --quiet --seconds 15" + keys[run] +
                                    " --wav " + name + ".wav --frame-hashes " + name + ".txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        wav[run] = readWav(name + ".wav");
        hashes[run] = readText(name + ".txt");
        std::remove((name + ".wav").c_str());
        std::remove((name + ".txt").c_str());
    }
    const std::vector<int16_t> &plain = wav[0].samples, &muted = wav[1].samples;
    ASSERT_EQ(plain.size(), muted.size());
    ASSERT_GE(muted.size(), 15u * 44100u);
    // The frame lines agree; the sound line at the end differs.
    const std::string frames = hashes[0].substr(0, hashes[0].rfind("sound "));
    ASSERT_GT(frames.size(), 1000u);
    EXPECT_EQ(hashes[1].substr(0, frames.size()), frames);

    // The keys are acted on within a few frames of their time.
    constexpr size_t kMuteAt = 5 * 44100, kUnmuteAt = 12 * 44100, kSlack = 3 * 33 * 441 / 10;
    size_t silentFrom = 0;
    while (silentFrom < muted.size() && muted[silentFrom] == plain[silentFrom]) ++silentFrom;
    ASSERT_GE(silentFrom, kMuteAt);
    ASSERT_LE(silentFrom, kMuteAt + kSlack);
    size_t soundFrom = silentFrom;
    while (soundFrom < muted.size() && muted[soundFrom] == 0) ++soundFrom;
    ASSERT_GE(soundFrom, kUnmuteAt);
    ASSERT_LE(soundFrom, kUnmuteAt + kSlack);
    // From there the scene's second plays again from its first sample.
    const Expected &mainScene = kSequence[2];
    ASSERT_EQ(mainScene.millis, 0u);
    for (int32_t k = 0; k < SHOWRUN_firstSamples; ++k) EXPECT_EQ(muted[soundFrom + k], mainScene.first[k]) << k;
    size_t mismatches = 0;
    for (size_t at = soundFrom; at < muted.size(); ++at) mismatches += muted[at] != plain[at - soundFrom];
    EXPECT_EQ(mismatches, 0u);
}
#endif

}  // namespace
