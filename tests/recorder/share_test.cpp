// The recorder's files for sharing: the same bytes from the same options,
// previews (animated GIF and WebP) of a size for a README, the GIF's frame
// palettes and the README's own preview, and the fade and gain options.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/recorder/record.h"
#include "tests/support/wav.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the recorder writes on standard error, for a run that must succeed.
std::string captureLines(const std::string &options) {
    const std::string command = std::string(PLOVDEMO_CAPTURE) + " --quiet " + options + " 2>&1 >/dev/null";
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    EXPECT_EQ(pclose(pipe), 0) << options;
    return text;
}

// A file's pictures as 0x00RRGGBB-layout bytes (RGB32, top row first) and its
// 16-bit sound, decoded by FFmpeg.
struct Decoded {
    int32_t width = 0, height = 0;
    bool    rgb32 = true;                    // every frame came as RGB32
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int16_t> samples;
};

Decoded decodeAll(const std::string &path) {
    Decoded out;
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return out;
    avformat_find_stream_info(format, nullptr);
    AVCodecContext *decoders[2] = {nullptr, nullptr};
    int streams[2] = {av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0),
                      av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)};
    for (int i = 0; i < 2; ++i) {
        if (streams[i] < 0) continue;
        const AVCodec *codec = avcodec_find_decoder(format->streams[streams[i]]->codecpar->codec_id);
        decoders[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i], format->streams[streams[i]]->codecpar);
        avcodec_open2(decoders[i], codec, nullptr);
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    auto take = [&](int which) {
        while (avcodec_receive_frame(decoders[which], frame) >= 0) {
            if (which == 0) {
                out.width = frame->width;
                out.height = frame->height;
                out.rgb32 = out.rgb32 && (frame->format == AV_PIX_FMT_RGB32 || frame->format == AV_PIX_FMT_0RGB32);
                std::vector<uint8_t> bytes(static_cast<size_t>(frame->width) * frame->height * 4);
                for (int y = 0; y < frame->height; ++y)
                    std::memcpy(bytes.data() + static_cast<size_t>(y) * frame->width * 4,
                                frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0],
                                static_cast<size_t>(frame->width) * 4);
                for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0;  // alpha aside
                out.frames.push_back(std::move(bytes));
            } else {
                const int16_t *s = reinterpret_cast<const int16_t *>(frame->data[0]);
                out.samples.insert(out.samples.end(), s, s + frame->nb_samples);
            }
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        for (int i = 0; i < 2; ++i)
            if (decoders[i] && packet->stream_index == streams[i]) {
                avcodec_send_packet(decoders[i], packet);
                take(i);
            }
        av_packet_unref(packet);
    }
    for (int i = 0; i < 2; ++i)
        if (decoders[i]) {
            avcodec_send_packet(decoders[i], nullptr);
            take(i);
            avcodec_free_context(&decoders[i]);
        }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return out;
}

double psnr(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    double squares = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) squares += (a[i] - b[i]) * (a[i] - b[i]);
    return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) * 3.0 / 4.0 / std::max(squares, 1.0));
}

// Two runs with the same options write the same file, byte for byte, in
// every kind (the encoders' threads included).
TEST(Share, TwoRunsWriteTheSameBytes) {
    for (const char *name : {"same.mp4", "same.webm", "same.mkv", "same.gif", "same.webp"}) {
        SCOPED_TRACE(name);
        const std::string first = RECORD_tempName(std::string("1") + name);
        const std::string second = RECORD_tempName(std::string("2") + name);
        ASSERT_EQ(RECORD_capture("--seconds 2 --video " + first), 0);
        ASSERT_EQ(RECORD_capture("--seconds 2 --video " + second), 0);
        const std::vector<uint8_t> a = bytesOf(first), b = bytesOf(second);
        std::remove(first.c_str());
        std::remove(second.c_str());
        ASSERT_GT(a.size(), 1000u);
        EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " bytes";
    }
}

// A 5 s GIF at its default size: 150 frames of 256x256, each close to the
// lossless file's frame (the palette is the clip's own, with no dithering),
// in well under 1 MB.
TEST(Share, GifPreviewHoldsTheClipInItsPalette) {
    const std::string gif = RECORD_tempName("loop.gif");
    const std::string mkv = RECORD_tempName("loop.mkv");
    ASSERT_EQ(RECORD_capture("--seconds 5 --video " + gif), 0);
    ASSERT_EQ(RECORD_capture("--seconds 5 --video " + mkv), 0);
    const size_t size = bytesOf(gif).size();
    const Decoded got = decodeAll(gif), want = decodeAll(mkv);
    std::remove(gif.c_str());
    std::remove(mkv.c_str());
    EXPECT_LE(size, 1000000u);
    EXPECT_EQ(got.width, 256);
    EXPECT_EQ(got.height, 256);
    ASSERT_TRUE(got.rgb32);
    ASSERT_EQ(got.frames.size(), 150u);
    ASSERT_EQ(want.frames.size(), 150u);
    for (size_t k : {0u, 40u, 100u, 149u}) {  // the start-up picture, the tones' fade, the main scene
        SCOPED_TRACE(k);
        EXPECT_GT(psnr(got.frames[k], want.frames[k]), 40.0);
    }
}

int32_t colours(const std::vector<uint8_t> &rgb32) {
    std::vector<uint32_t> seen;
    for (size_t i = 0; i + 3 < rgb32.size(); i += 4) seen.push_back(rgb32[i] | rgb32[i + 1] << 8 | rgb32[i + 2] << 16);
    std::sort(seen.begin(), seen.end());
    return static_cast<int32_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

// The shaded balls in a GIF with a palette for each frame: every frame holds
// at least 200 colours where the show's own has more than 256, and is closer
// to it than in the clip's one palette, which bands them.
TEST(Share, GifFramePalettesKeepTheShading) {
    const std::string framed = RECORD_tempName("framed.gif"), clip = RECORD_tempName("clip.gif");
    const std::string mkv = RECORD_tempName("balls.mkv");
    const std::string run = "--scene ball --seconds 3 --fps 10 --video ";
    ASSERT_EQ(RECORD_capture(run + framed + " --gif-palette frame"), 0);
    ASSERT_EQ(RECORD_capture(run + clip), 0);
    ASSERT_EQ(RECORD_capture(run + mkv), 0);
    const Decoded got = decodeAll(framed), banded = decodeAll(clip), want = decodeAll(mkv);
    for (const std::string &path : {framed, clip, mkv}) std::remove(path.c_str());
    ASSERT_EQ(got.frames.size(), want.frames.size());
    ASSERT_EQ(banded.frames.size(), want.frames.size());
    int32_t shaded = 0;
    for (size_t k = 0; k < want.frames.size(); ++k) {
        if (colours(want.frames[k]) <= 256) continue;
        SCOPED_TRACE(k);
        ++shaded;
        EXPECT_GE(colours(got.frames[k]), 200);
        EXPECT_GT(psnr(got.frames[k], want.frames[k]), psnr(banded.frames[k], want.frames[k]));
    }
    EXPECT_GE(shaded, 10);
}

// The README's preview (its command is in the README): the main scene from
// its first frame, then the balls with 200 colours a frame or more, ending
// on a frame of them, in about 1 MB.
TEST(Share, ReadmePreviewShowsTheMainSceneThenTheShadedBalls) {
    const std::string path = PLOVDEMO_PREVIEW_GIF;
    const Decoded preview = decodeAll(path);
    ASSERT_GE(preview.frames.size(), 100u);
    EXPECT_LE(bytesOf(path).size(), 1100000u);
    const auto lit = [](const std::vector<uint8_t> &f) {
        return std::count_if(f.begin(), f.end(), [](uint8_t v) { return v != 0; });
    };
    // The main scene: a few colours of lines and dots on black.
    EXPECT_LE(colours(preview.frames[0]), 32);
    EXPECT_GT(lit(preview.frames[0]), 0);
    size_t balls = 0;
    while (balls < preview.frames.size() && colours(preview.frames[balls]) < 200) ++balls;
    ASSERT_LT(balls, preview.frames.size()) << "no frame of the balls";
    EXPECT_GE(balls, 60u) << "the main scene lasts three seconds at least";
    for (size_t k = balls; k < preview.frames.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(colours(preview.frames[k]), 200);
    }
}

// A 5 s WebP at its default size: an opaque 512x512 canvas that loops for
// ever, lossless, frames lasting 5 s in all, well under 1 MB. FFmpeg 5.1 cannot decode
// an animated WebP, so the test reads its chunks.
TEST(Share, WebpPreviewIsAnOpaqueLoopOfTheClip) {
    const std::string path = RECORD_tempName("loop.webp");
    ASSERT_EQ(RECORD_capture("--seconds 5 --video " + path), 0);
    const std::vector<uint8_t> d = bytesOf(path);
    std::remove(path.c_str());
    ASSERT_GT(d.size(), 30u);
    EXPECT_LE(d.size(), 1000000u);
    ASSERT_EQ(std::string(d.begin(), d.begin() + 4), "RIFF");
    ASSERT_EQ(std::string(d.begin() + 8, d.begin() + 12), "WEBP");
    auto le = [&d](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | d[at + static_cast<size_t>(i)];
        return v;
    };
    int32_t frames = 0, millis = 0, width = 0, height = 0, loops = -1;
    uint32_t flags = 0;
    int32_t firstAlpha = -1;  // the first frame's "alpha is used" bit (later frames leave unchanged pixels clear)
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string kind(d.begin() + static_cast<ptrdiff_t>(at), d.begin() + static_cast<ptrdiff_t>(at) + 4);
        const uint32_t size = le(at + 4, 4);
        if (kind == "VP8X") {
            flags = d[at + 8];
            width = static_cast<int32_t>(le(at + 12, 3)) + 1;
            height = static_cast<int32_t>(le(at + 15, 3)) + 1;
        }
        if (kind == "ANIM") loops = static_cast<int32_t>(le(at + 12, 2));
        if (kind == "ANMF") {
            const size_t picture = at + 8 + 16;  // after the frame's place, size, duration and flags
            if (frames == 0 && picture + 13 <= d.size() &&
                std::string(d.begin() + static_cast<ptrdiff_t>(picture), d.begin() + static_cast<ptrdiff_t>(picture) + 4) == "VP8L")
                firstAlpha = static_cast<int32_t>(le(picture + 9, 4) >> 28 & 1);
            ++frames;
            millis += static_cast<int32_t>(le(at + 8 + 12, 3));
        }
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);
    EXPECT_EQ(loops, 0);               // for ever
    EXPECT_TRUE(flags & 0x02);         // animated
    EXPECT_EQ(firstAlpha, 0);          // lossless, and the whole first frame opaque
    EXPECT_GE(frames, 10);             // frames that repeat the last one may be merged into it
    EXPECT_NEAR(millis, 5000, 10);
}

// --fade-out 1 on a 3 s lossless video: what comes before the last second is
// untouched, the picture then darkens in even steps to black at the last
// frame, and the sound ramps to silence at the last sample.
TEST(Share, FadeOutEndsInBlackAndSilence) {
    const std::string plain = RECORD_tempName("plain.mkv");
    const std::string faded = RECORD_tempName("faded.mkv");
    ASSERT_EQ(RECORD_capture("--seconds 3 --video " + plain), 0);
    ASSERT_EQ(RECORD_capture("--seconds 3 --fade-out 1 --video " + faded), 0);
    const Decoded a = decodeAll(plain), b = decodeAll(faded);
    std::remove(plain.c_str());
    std::remove(faded.c_str());
    ASSERT_EQ(a.frames.size(), 90u);
    ASSERT_EQ(b.frames.size(), 90u);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    for (size_t k = 0; k < 60; ++k) EXPECT_TRUE(a.frames[k] == b.frames[k]) << "frame " << k;
    // Frame 74 has 15 of the fade's 30 frames after it: half the brightness.
    size_t off = 0;
    for (size_t i = 0; i < a.frames[74].size(); ++i) off += std::abs(b.frames[74][i] - (a.frames[74][i] + 1) / 2) > 1;
    EXPECT_EQ(off, 0u);
    EXPECT_TRUE(std::all_of(b.frames[89].begin(), b.frames[89].end(), [](uint8_t v) { return v == 0; }));
    const size_t count = a.samples.size(), fade = 44100;
    for (size_t n = 0; n < count - fade; ++n)
        if (a.samples[n] != b.samples[n]) { ADD_FAILURE() << "sample " << n << " changed"; break; }
    for (size_t n = count - fade; n < count; ++n)
        if (std::abs(b.samples[n]) > std::abs(a.samples[n])) { ADD_FAILURE() << "sample " << n << " louder"; break; }
    EXPECT_EQ(b.samples[count - 1], 0);
}

// A --fade-out clip cut short by a signal ends as the same run without the
// fade would: the fade belongs to the end --seconds asks for, never to the
// cut. Each row stops the run after frame 150, paused there by a key or
// running on; the clip must be the first frames and samples of the run
// without the fade, as many as the line's time covers. At 100 frames a
// second each 10 ms idle peek of a pause passes a frame, so the paused cut
// always leaves its last frame to the finish, where a fade at the cut shows.
TEST(Share, InterruptedFadeOutEndsAsTheRunWithoutTheFade) {
    struct Case { const char *what, *keys; int signal; const char *name; };
    const Case kCases[] = {
        {"paused", " --keys 150:P", SIGINT, "SIGINT"},
        {"running", "", SIGTERM, "SIGTERM"},
    };
    constexpr int64_t kFps = 100;
    const std::string dir = RECORD_tempName("cutfade");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((dir + "/sound").c_str(), 0777), 0);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        const bool paused = c.keys[0] != '\0';
        const std::string run = " --fps " + std::to_string(kFps) + c.keys + " --video ";
        // The pause begins after the present that takes its key.
        const int32_t last = paused ? 151 : 150;
        char png[40];
        std::snprintf(png, sizeof png, "png/frame-%06d.png", static_cast<int>(last));
        // The WAV, whose only writes come before each present's frames, grows
        // after that frame is out only once the run has passed the present
        // and peeks in the pause.
        int64_t wavAtFrame = -1;
        const auto ready = [&](pid_t) {
            if (!RECORD_exists(dir + "/" + png)) return false;
            if (!paused) return true;
            const int64_t bytes = RECORD_temporaryBytes(dir + "/sound");
            if (wavAtFrame < 0) wavAtFrame = bytes;
            return bytes > wavAtFrame;
        };
        const RECORD_STOPPED stop = RECORD_stop("--seconds 3600 --fade-out 1 --wav sound/s.wav --png-dir png --frame-list " +
                                                    std::to_string(last) + run + "cut.mkv",
                                                dir, ready, c.signal, RECORD_ONCE);
        ASSERT_EQ(stop.status, 128 + c.signal) << stop.errors;
        const RECORD_STOP_POINT at = RECORD_stopPoint(stop.errors, c.name);
        ASSERT_GE(at.frame, last) << stop.errors;
        if (paused) {
            EXPECT_EQ(at.frame, last) << stop.errors;  // no present in the pause
        }
        // The run without the fade, a little longer than the cut.
        const int64_t wholeMillis = at.millis + 100;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%lld.%03lld", static_cast<long long>(wholeMillis / 1000),
                      static_cast<long long>(wholeMillis % 1000));
        ASSERT_EQ(RECORD_capture(std::string("--seconds ") + seconds + run + dir + "/whole.mkv"), 0);
        const Decoded cut = decodeAll(dir + "/cut.mkv"), whole = decodeAll(dir + "/whole.mkv");
        const size_t frames = static_cast<size_t>((at.millis * kFps + 999) / 1000);
        ASSERT_EQ(cut.frames.size(), frames);
        ASSERT_EQ(cut.samples.size(), frames * 44100 / kFps);
        ASSERT_GT(whole.frames.size(), frames);
        ASSERT_GT(whole.samples.size(), cut.samples.size());
        for (size_t k = 0; k < frames; ++k)
            if (cut.frames[k] != whole.frames[k]) { ADD_FAILURE() << "frame " << k << " of " << frames; break; }
        for (size_t n = 0; n < cut.samples.size(); ++n)
            if (cut.samples[n] != whole.samples[n]) { ADD_FAILURE() << "sample " << n << " of " << cut.samples.size(); break; }
    }
    RECORD_removeFolder(dir);
}

// --gain scales every sample of the WAV and the video's sound, rounded and
// saturating, and its line counts the clipped ones; at 0 dB nothing changes.
TEST(Share, GainScalesAndCountsClippedSamples) {
    const std::string plainWav = RECORD_tempName("plain.wav");
    ASSERT_EQ(RECORD_capture("--seconds 4 --wav " + plainWav), 0);
    const std::vector<int16_t> plain = readWav(plainWav).samples;
    std::remove(plainWav.c_str());
    ASSERT_FALSE(plain.empty());
    struct Case { const char *db; double factor; };
    const Case kCases[] = {{"0", 1.0}, {"12", std::pow(10.0, 0.6)}, {"40", 100.0}, {"-6", std::pow(10.0, -0.3)}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.db);
        const std::string wav = RECORD_tempName("gain.wav"), mkv = RECORD_tempName("gain.mkv");
        const std::string lines = captureLines("--seconds 4 --gain " + std::string(c.db) + " --wav " + wav + " --video " + mkv);
        const std::vector<int16_t> got = readWav(wav).samples;
        const Decoded video = decodeAll(mkv);
        std::remove(wav.c_str());
        std::remove(mkv.c_str());
        ASSERT_EQ(got.size(), plain.size());
        const int64_t factor = std::llround(65536.0 * c.factor);
        int64_t clipped = 0, wrong = 0;
        for (size_t n = 0; n < plain.size(); ++n) {
            const int64_t v = (plain[n] * factor + 32768) >> 16;
            const int64_t want = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
            clipped += want != v;
            wrong += got[n] != want;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_NE(lines.find("clipped " + std::to_string(clipped) + " of " + std::to_string(plain.size()) + " samples"),
                  std::string::npos) << lines;
        ASSERT_FALSE(video.samples.empty());
        ASSERT_LE(video.samples.size(), got.size());
        EXPECT_TRUE(std::equal(video.samples.begin(), video.samples.end(), got.begin()));
        if (c.factor == 100.0) {
            EXPECT_GT(clipped, 0);
        }
    }
}

// Values and pairings refused before anything is recorded.
TEST(Share, PreviewFadeAndGainValuesAreChecked) {
    const std::string mp4 = RECORD_tempName("refused.mp4");
    const std::string gif = RECORD_tempName("refused.gif");
    const std::string kCases[] = {
        "--seconds 3 --fps 60 --video " + gif,                // a GIF's delays are hundredths
        "--fade-out 1 --video " + mp4,                        // no --seconds to end by
        "--seconds 3 --fade-out 1",                           // no video
        "--seconds 3 --fade-out 4 --video " + mp4,            // longer than the run
        "--seconds 3 --fade-out -1 --video " + mp4,
        "--seconds 3 --gain 41 --video " + mp4,
        "--seconds 3 --gain -61 --video " + mp4,
        "--seconds 3 --gain 3dB --video " + mp4,
        "--seconds 3 --gain 6",                               // no sound written
        "--seconds 3 --gif-palette frames --video " + gif,    // clip or frame
        "--seconds 3 --gif-palette frame --video " + mp4,     // a GIF's alone
        "--seconds 3 --gif-palette frame",                    // no video
    };
    for (const std::string &options : kCases) {
        SCOPED_TRACE(options);
        EXPECT_EQ(RECORD_capture(options), 2);
        EXPECT_FALSE(RECORD_exists(mp4));
        EXPECT_FALSE(RECORD_exists(gif));
    }
}

}  // namespace
