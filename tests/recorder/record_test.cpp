// The recorder's files against the show itself: frame hashes, PNG frames and
// the WAV of one run with a key skip, and outputs that cannot be written.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/fnv.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "recorder/wavrec.h"
#include "tests/recorder/record.h"
#include "tests/demo-show/showrun.h"

namespace {

// A PNG decoded to the show's 24-bit bottom-up layout, blue first.
std::vector<uint8_t> readPng(const std::string &path, int32_t *width, int32_t *height) {
    std::vector<uint8_t> bits;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return bits;
    image.format = PNG_FORMAT_BGR;
    std::vector<uint8_t> top(PNG_IMAGE_SIZE(image));
    // A negative stride stores the rows bottom-up.
    const int32_t stride = static_cast<int32_t>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, top.data(), -stride, nullptr)) return bits;
    *width = static_cast<int32_t>(image.width);
    *height = static_cast<int32_t>(image.height);
    return top;
}

// One run, seen by the show's harness and by the recorder with the same
// script: the recorder's hash lines, chosen PNG frames and sound agree with
// what the show presented and played.
TEST(Record, HashesPngFramesAndSoundMatchTheShow) {
    const RECORD_SHOW show = RECORD_runShow(RECORD_kSeconds * 1000, RECORD_kSkipMillis);
    ASSERT_FALSE(show.hashes.empty());
    const std::string dir = RECORD_tempName("frames");
    const std::string hashes = RECORD_tempName("hashes.txt");
    const std::string wav = RECORD_tempName("sound.wav");
    const int32_t last = static_cast<int32_t>(show.hashes.size());
    const int32_t chosen[] = {1, 97, RECORD_skipFrame(show) + 5, last};
    std::string list;
    for (int32_t frame : chosen) {
        if (!list.empty()) list += ',';
        list += std::to_string(frame);
    }
    ASSERT_EQ(RECORD_capture(RECORD_scriptOptions() + " --png-dir " + dir + " --frame-list " + list +
                             " --frame-hashes " + hashes + " --wav " + wav),
              0);

    std::string want;
    for (size_t i = 0; i < show.hashes.size(); ++i) {
        char line[48];
        std::snprintf(line, sizeof line, "%zu %016llx\n", i + 1, static_cast<unsigned long long>(show.hashes[i]));
        want += line;
    }
    const std::string data = RECORD_readAll(wav).substr(44);
    char soundLine[64];
    std::snprintf(soundLine, sizeof soundLine, "sound %zu %016llx\n", data.size() / 2,
                  static_cast<unsigned long long>(FNV_hash(data.data(), data.size())));
    EXPECT_EQ(RECORD_readAll(hashes), want + soundLine);
    EXPECT_EQ(data.size() / 2, static_cast<size_t>(RECORD_samplesAt(show.millis.back())));

    for (int32_t frame : chosen) {
        SCOPED_TRACE(frame);
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", static_cast<int>(frame));
        int32_t width = 0, height = 0;
        const std::vector<uint8_t> bits = readPng(dir + name, &width, &height);
        ASSERT_EQ(width, 256);
        ASSERT_EQ(height, 256);
        EXPECT_EQ(FNV_hash(bits.data(), bits.size()), show.hashes[static_cast<size_t>(frame - 1)]);
        std::remove((dir + name).c_str());
    }
    rmdir(dir.c_str());
    std::remove(hashes.c_str());
    std::remove(wav.c_str());
}

// Each output that cannot be written, and each kind of bad option, ends the
// run with its status and leaves neither the file nor its temporary.
TEST(Record, RefusedOutputsLeaveNoFileThatLooksComplete) {
    const std::string missing = RECORD_tempName("missing") + "/deeper";
    const std::string wav = RECORD_tempName("refused.wav");
    struct Case {
        std::string options;
        int32_t status;
        std::string output;  // must not exist afterwards, nor OUTPUT.part
    };
    const Case kCases[] = {
        {"--frames 40 --wav " + missing + "/a.wav", 1, missing + "/a.wav"},
        {"--frames 40 --frame-hashes " + missing + "/h.txt", 1, missing + "/h.txt"},
        {"--frames 40 --png-dir " + missing + "/frames", 1, missing},  // only the last folder is created
        {"--frames 40 --png-dir /dev/null", 1, "/dev/null/frame-000040.png"},  // not a folder
        {"--wav " + wav + " --frames 0", 2, wav},
        {"--wav " + wav + " --keys 5", 2, wav},  // neither FRAME:KEY nor @SECONDS:KEY
        {"--wav " + wav + " --keys @x:SPACE", 2, wav},
        {"--wav " + wav + " --seconds 1000000", 2, wav},  // longer than a WAV can hold
        {"--wav " + wav + " --seconds 50000", 2, wav},    // just past its 13.5 hours of 16-bit samples
        {"--wav " + wav + " --fps 30", 2, wav},           // --fps without --video
        {"--wav " + wav + " --fr 40", 2, wav},            // only whole option names
        {"--wav " + wav + " --quiet=yes", 2, wav},        // an option without a value takes none
        {"--wav " + wav + " --frames 40 extra", 2, wav},  // no word that is not an option
        {"--frames 40 --wav", 2, wav},                    // a value missing at the end
        {"--wav " + wav + " --frames ' 5'", 2, wav},      // numbers are digits alone
        {"--wav " + wav + " --frames +5", 2, wav},
        {"--wav " + wav + " --seconds ' 5'", 2, wav},
        {"--wav " + wav + " --seconds 1e3", 2, wav},
        {"--wav " + wav + " --gain 0x10", 2, wav},        // --gain reads numbers as the others do
        {"--wav " + wav + " --gain +3", 2, wav},
        {"--wav " + wav + " --gain ' 3'", 2, wav},
        {"--wav " + wav + " --gain 1e1", 2, wav},
        {"--wav " + wav + " --gain -", 2, wav},
        {"--wav " + wav + " --gain 1.2.3", 2, wav},
        {"--wav " + wav + " --every 2", 2, wav},          // --every and --frame-list need --png-dir
        {"--wav " + wav + " --frame-list 3", 2, wav},
        {"--wav " + wav + " --scene Logo", 2, wav},       // scene names are lower case
        {"--wav " + wav + " --scene", 2, wav},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(RECORD_capture(c.options), c.status);
        EXPECT_FALSE(RECORD_exists(c.output));
        EXPECT_FALSE(RECORD_exists(c.output + ".part"));
    }
}

// Values after '=' are the same as values in the next word, and --version
// says what --help would not.
TEST(Record, ValuesAfterAnEqualsSignAndTheVersion) {
    const std::string spaced = RECORD_tempName("spaced.txt");
    const std::string joined = RECORD_tempName("joined.txt");
    ASSERT_EQ(RECORD_capture("--frames 40 --keys 20:G --frame-hashes " + spaced), 0);
    ASSERT_EQ(RECORD_capture("--frames=40 --keys=20:G --frame-hashes=" + joined), 0);
    const std::string want = RECORD_readAll(spaced);
    EXPECT_NE(want.find("\n40 "), std::string::npos);
    EXPECT_EQ(RECORD_readAll(joined), want);
    std::remove(spaced.c_str());
    std::remove(joined.c_str());

    FILE *pipe = popen((std::string(PLOVDEMO_CAPTURE) + " --version").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[80] = "";
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_TRUE(read);
    EXPECT_STREQ(line, "plovdemo-capture " PLOVDEMO_VERSION "\n");
}

// A file that cannot be made is named in the line as the user gave it, not
// by the temporary the recorder writes first.
TEST(Record, AnOutputThatCannotBeMadeIsNamedAsGiven) {
    const std::string missing = RECORD_tempName("nowhere") + "/deeper";
    for (const std::string option : {"--wav", "--frame-hashes"}) {
        SCOPED_TRACE(option);
        const std::string name = missing + "/out.file";
        std::string out, errors;
        EXPECT_EQ(RECORD_captureOutput("--frames 40 " + option + " " + name, ".", &out, &errors), 1);
        EXPECT_NE(errors.find("cannot create " + name + ":"), std::string::npos) << errors;
        EXPECT_EQ(errors.find(".part"), std::string::npos) << errors;
    }
}

// Every field of the WAV header, read from the bytes: the sizes follow the
// samples written, the format is 16-bit mono PCM at the show's rate.
TEST(Record, WavHeaderHoldsEveryFieldOfItsFormat) {
    const std::string wav = RECORD_tempName("header.wav");
    ASSERT_EQ(RECORD_capture("--frames 200 --wav " + wav), 0);
    const std::string bytes = RECORD_readAll(wav);
    std::remove(wav.c_str());
    ASSERT_GT(bytes.size(), 44u);
    auto u16 = [&bytes](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
    auto u32 = [&u16](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const uint32_t data = static_cast<uint32_t>(bytes.size() - 44);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), 36 + data);      // the rest of the file
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);           // the format chunk's size
    EXPECT_EQ(u16(20), 1u);            // PCM
    EXPECT_EQ(u16(22), 1u);            // mono
    EXPECT_EQ(u32(24), 44100u);        // samples per second
    EXPECT_EQ(u32(28), 44100u * 2);    // bytes per second
    EXPECT_EQ(u16(32), 2u);            // bytes per sample frame
    EXPECT_EQ(u16(34), 16u);           // bits per sample
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(40), data);
    EXPECT_EQ(data % 2, 0u);
}

// A script's keys in either case are the same key; a key that changes the
// picture shows that the run took it.
TEST(Record, ScriptKeysInEitherCaseAreTheSameKey) {
    const std::string file = RECORD_tempName("keys.txt");
    auto hashes = [&file](const std::string &keys) {
        const std::string script = keys.empty() ? "" : " --keys " + keys;
        if (RECORD_capture("--frames 200" + script + " --frame-hashes " + file) != 0) return std::string("failed");
        const std::string text = RECORD_readAll(file);
        std::remove(file.c_str());
        return text;
    };
    const std::string none = hashes("");
    struct Case { const char *lower, *upper; };
    const Case kCases[] = {
        {"150:g", "150:G"},          // glow
        {"140:b,@4:q", "140:B,@4:Q"},  // blur, and the background by time
        {"150:space", "150:SPACE"},  // a named key
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.lower);
        const std::string want = hashes(c.upper);
        EXPECT_NE(want, none);
        EXPECT_EQ(hashes(c.lower), want);
    }
}

// A paused show presents nothing, but its time goes on: keys by time end the
// pause, --seconds ends the run, and a --frames run with nothing left to end
// the pause stops instead of waiting for ever. Pointer positions at the ends
// of the integer range are taken as they are.
TEST(Record, PausedRunsGoOnByTimeAndEnd) {
    const std::string hashes = RECORD_tempName("paused.txt");
    struct Case {
        std::string options;
        int32_t frames;           // frame lines the hash file holds
        int64_t soundMillisAtLeast;
    };
    const Case kCases[] = {
        {"--frames 800 --keys 715:P", 716, 0},           // paused at 716 for good
        {"--frames 800 --keys 715:P,725:P", 716, 0},     // frame 725 never comes
        {"--frames 800 --keys 715:P,@40:W,@41:P", 800, 41000},
        {"--seconds 30 --keys 715:P", 716, 30000},
        {"--frames 40 --pointer 5:-2147483648:-2147483648,6:2147483647:2147483647", 40, 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(RECORD_capture("--quiet " + c.options + " --frame-hashes " + hashes), 0);
        const std::string text = RECORD_readAll(hashes);
        int32_t frames = 0;
        long long samples = 0;
        for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
            if (text.compare(at, 6, "sound ") == 0) samples = std::atoll(text.c_str() + at + 6);
            else ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_GE(samples, RECORD_samplesAt(c.soundMillisAtLeast));
        std::remove(hashes.c_str());
    }
}

// The frames --png-dir writes: every one by itself, or those the choice names.
TEST(Record, PngDirWritesTheChosenFramesAndNoOther) {
    struct Case { const char *choice; const char *files; };
    const Case kCases[] = {
        {"", "1 2 3 4 5 6 "},  // without a choice, every frame
        {" --every 2", "2 4 6 "},
        {" --frame-list 3,5", "3 5 "},
    };
    const std::string dir = RECORD_tempName("chosen");
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.choice);
        ASSERT_EQ(RECORD_capture("--frames 6 --png-dir " + dir + c.choice), 0);
        std::string files;
        for (int32_t frame = 1; frame <= 8; ++frame) {
            char name[40];
            std::snprintf(name, sizeof name, "/frame-%06d.png", static_cast<int>(frame));
            if (RECORD_exists(dir + name)) files += std::to_string(frame) + " ";
        }
        RECORD_removeFolder(dir);
        EXPECT_EQ(files, c.files);
    }
}

// A disk that fills up mid-run (a file size limit stands in for it): the run
// stops with status 1 and removes the file it was writing; PNG frames written
// before stay whole.
TEST(Record, FullDiskStopsTheRunAndRemovesThePartialFile) {
    const std::string wav = RECORD_tempName("full.wav");
    EXPECT_EQ(RECORD_captureLimited("--seconds 60 --wav " + wav, 200), 1);
    EXPECT_FALSE(RECORD_exists(wav));
    EXPECT_FALSE(RECORD_exists(wav + ".part"));

    const std::string dir = RECORD_tempName("full-frames");
    std::string errors;
    EXPECT_EQ(RECORD_captureLimited("--frames 400 --png-dir " + dir, 2, &errors), 1);  // frame 400 is 6 KiB
    EXPECT_EQ(RECORD_lines(errors), 1) << errors;  // libpng's reason, if any, is in it
    // The frames left are whole and a run from the first: none after the one
    // that failed, though other workers went on meanwhile.
    int32_t whole = 0;
    for (int32_t frame = 1; frame <= 400; ++frame) {
        char name[40];
        std::snprintf(name, sizeof name, "/frame-%06d.png", static_cast<int>(frame));
        const std::string path = dir + name;
        EXPECT_FALSE(RECORD_exists(path + ".part")) << frame;
        if (!RECORD_exists(path)) continue;
        int32_t width = 0, height = 0;
        EXPECT_EQ(readPng(path, &width, &height).size(), 256u * 256u * 3u) << frame;
        EXPECT_EQ(frame, whole + 1);
        ++whole;
        std::remove(path.c_str());
    }
    EXPECT_LT(whole, 400);
    rmdir(dir.c_str());
}

// A WAV whose sizes would pass the 32 bits of its header is refused, not
// wrapped: the last sample that fits goes in, the next one fails, and the
// unfinished file is removed.
TEST(Record, WavFileStopsAtTheLimitOfItsHeader) {
    const std::string path = RECORD_tempName("limit.wav");
    char why[160] = "";
    WAVREC *wav = WAVREC_open(path.c_str(), 44100, why, sizeof why);
    ASSERT_NE(wav, nullptr) << why;
    wav->dataBytes = WAVREC_maxDataBytes - 2;  // as after about 13.5 hours of sound
    const int16_t samples[2] = {1, 2};
    EXPECT_TRUE(WAVREC_write(wav, samples, 1));
    EXPECT_FALSE(WAVREC_write(wav, samples + 1, 1));
    EXPECT_STREQ(wav->error, "too long for a WAV file");
    WAVREC_delete(&wav);
    EXPECT_EQ(wav, nullptr);
    EXPECT_FALSE(RECORD_exists(path));
    EXPECT_FALSE(RECORD_exists(path + ".part"));
}

}  // namespace
