// The WAV image parser the sound-playing hosts share: what it accepts, where
// it finds the samples, and what it refuses; and the device buffer fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/wavdata.h"

namespace {

void put(std::vector<uint8_t> &out, const char *tag) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i])); }
void put16(std::vector<uint8_t> &out, uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); }
void put32(std::vector<uint8_t> &out, uint32_t v) { put16(out, v & 0xFFFF); put16(out, v >> 16); }

struct Format { uint32_t pcm = 1, channels = 1, rate = 44100, bits = 16; };

// RIFF, fmt, an optional 12-byte chunk the parser must step over, then data
// announcing `announced` bytes of which `present` follow.
std::vector<uint8_t> image(Format f, bool extraChunk, uint32_t announced, uint32_t present) {
    std::vector<uint8_t> out;
    put(out, "RIFF");
    put32(out, 0);
    put(out, "WAVE");
    put(out, "fmt ");
    put32(out, 16);
    put16(out, f.pcm);
    put16(out, f.channels);
    put32(out, f.rate);
    put32(out, f.rate * 2);
    put16(out, 2);
    put16(out, f.bits);
    if (extraChunk) {
        put(out, "INFO");
        put32(out, 12);
        for (int i = 0; i < 12; ++i) out.push_back(uint8_t(i));
    }
    put(out, "data");
    put32(out, announced);
    for (uint32_t i = 0; i < present; ++i) out.push_back(uint8_t(i));
    return out;
}

struct WavCase {
    const char *what;
    std::vector<uint8_t> bytes;
    bool ok;
    int32_t offset, sampleBytes;  // where the samples start, how many bytes of them
};

TEST(WavData, FindsTheSamplesOfTheOneFormatTheHostsPlay) {
    const WavCase cases[] = {
        {"plain", image({}, false, 8, 8), true, 44, 8},
        {"the show's image: an INFO chunk before data", image({}, true, 8, 8), true, 64, 8},
        {"data cut short: only what is there", image({}, false, 100, 10), true, 44, 10},
        {"odd length: whole samples only", image({}, false, 7, 7), true, 44, 6},
        {"stereo", image({1, 2, 44100, 16}, false, 8, 8), false, 0, 0},
        {"48000 Hz", image({1, 1, 48000, 16}, false, 8, 8), false, 0, 0},
        {"8 bits", image({1, 1, 44100, 8}, false, 8, 8), false, 0, 0},
        {"not PCM", image({3, 1, 44100, 16}, false, 8, 8), false, 0, 0},
    };
    for (const WavCase &c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t *samples = nullptr;
        int32_t sampleBytes = -1;
        ASSERT_EQ(WAVDATA_findSamples(c.bytes.data(), int32_t(c.bytes.size()), &samples, &sampleBytes), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(samples - c.bytes.data(), c.offset);
        EXPECT_EQ(sampleBytes, c.sampleBytes);
    }
}

TEST(WavData, RefusesImagesWithoutTheirHeaderOrChunks) {
    std::vector<uint8_t> good = image({}, false, 8, 8);
    const uint8_t *samples = nullptr;
    int32_t sampleBytes = 0;
    EXPECT_FALSE(WAVDATA_findSamples(nullptr, 52, &samples, &sampleBytes));
    EXPECT_FALSE(WAVDATA_findSamples(good.data(), 11, &samples, &sampleBytes));      // shorter than RIFF....WAVE
    EXPECT_FALSE(WAVDATA_findSamples(good.data(), 30, &samples, &sampleBytes));      // fmt cut off
    std::vector<uint8_t> noRiff = good;
    std::memcpy(noRiff.data(), "RIFX", 4);
    EXPECT_FALSE(WAVDATA_findSamples(noRiff.data(), int32_t(noRiff.size()), &samples, &sampleBytes));
    // data before fmt: the format is not known when the samples come
    std::vector<uint8_t> dataFirst(good.begin(), good.begin() + 12);
    dataFirst.insert(dataFirst.end(), good.begin() + 36, good.end());
    dataFirst.insert(dataFirst.end(), good.begin() + 12, good.begin() + 36);
    EXPECT_FALSE(WAVDATA_findSamples(dataFirst.data(), int32_t(dataFirst.size()), &samples, &sampleBytes));
    // a chunk size past the end ends the walk
    std::vector<uint8_t> huge = image({}, true, 8, 8);
    huge[40] = 0xFF, huge[41] = 0xFF, huge[42] = 0xFF, huge[43] = 0x7F;
    EXPECT_FALSE(WAVDATA_findSamples(huge.data(), int32_t(huge.size()), &samples, &sampleBytes));
}

// Buffers of 4 bytes over 6 bytes of samples: a loop goes round, a sound
// played once ends in silence and stays finished, no samples is silence.
TEST(WavData, FillLoopsOrEndsInSilence) {
    const uint8_t samples[6] = {1, 2, 3, 4, 5, 6};
    struct Case { const uint8_t *samples; bool loop; uint8_t want[3][4]; bool finished; };
    const Case cases[] = {
        {samples, true, {{1, 2, 3, 4}, {5, 6, 1, 2}, {3, 4, 5, 6}}, false},
        {samples, false, {{1, 2, 3, 4}, {5, 6, 0, 0}, {0, 0, 0, 0}}, true},
        {nullptr, true, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, false},
    };
    for (const Case &c : cases) {
        int32_t position = 0;
        bool finished = false;
        for (const auto &want : c.want) {
            uint8_t got[4] = {9, 9, 9, 9};
            WAVDATA_fill(c.samples, 6, c.loop, &position, &finished, got, 4);
            EXPECT_EQ(std::memcmp(got, want, 4), 0) << "loop " << c.loop;
        }
        EXPECT_EQ(finished, c.finished);
    }
}

// A volume: the little-endian samples of each buffer go through the limiter,
// twice as loud and LIMITER_delay samples later, in buffers of any size (an
// odd byte count leaves its last byte alone); without one the fill is as is.
TEST(WavData, FillThroughAVolumeScalesTheLittleEndianSamples) {
    std::vector<uint8_t> samples;
    for (int32_t i = 0; i < 300; ++i) put16(samples, static_cast<uint16_t>(static_cast<int16_t>(i * 7 - 1000)));
    LIMITER limiter;
    LIMITER_init(&limiter, 6.0205999, -1.0, 44100);  // twice
    std::vector<uint8_t> played(2 * 600 + 1, 0xAB);
    int32_t position = 0;
    bool finished = false;
    for (int32_t at = 0; at < 1200; at += 100)  // buffers of 50 samples, round the loop twice
        WAVDATA_fillThrough(&limiter, samples.data(), 600, true, &position, &finished, played.data() + at, 100);
    for (int32_t i = 0; i < 600; ++i) {
        const int16_t got = static_cast<int16_t>(played[2 * i] | played[2 * i + 1] << 8);
        const int32_t source = i - LIMITER_delay;
        ASSERT_EQ(got, source < 0 ? 0 : 2 * ((source % 300) * 7 - 1000)) << i;
    }
    EXPECT_EQ(played[1200], 0xAB);
    uint8_t plain[6] = {}, through[6] = {};
    int32_t p1 = 0, p2 = 0;
    bool f1 = false, f2 = false;
    WAVDATA_fill(samples.data(), 600, true, &p1, &f1, plain, 6);
    WAVDATA_fillThrough(nullptr, samples.data(), 600, true, &p2, &f2, through, 6);
    EXPECT_EQ(std::memcmp(plain, through, 6), 0);
}

}  // namespace
