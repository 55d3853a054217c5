// The recorder's video files, opened and decoded with FFmpeg's libraries: the
// lossless file against the show's own frames and the WAV of the same run,
// the shared kinds' size, rate and codecs, and names and values refused.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/fnv.h"
#include "platform/bitmap.h"
#include "recorder/vidkind.h"
#include "tests/recorder/record.h"
#include "tests/demo-show/showrun.h"
#include "tests/support/wav.h"

namespace {

struct Decoded {
    bool opened = false;
    AVCodecID videoCodec = AV_CODEC_ID_NONE, audioCodec = AV_CODEC_ID_NONE;
    int32_t width = 0, height = 0, pixelFormat = -1;
    AVRational frameRate{0, 1};
    int32_t sampleRate = 0;
    double  videoStart = 1e9, audioStart = 1e9;      // the first packet's time, s
    double  videoEnd = 0, audioEnd = 0;              // the end of the last packet, s
    double  priming = 0;                             // encoder delay the container records, s
    int64_t videoPackets = 0;
    double  apart = 0;                               // the most the streams' latest packets differ in file order, s
    std::vector<uint64_t> frameHashes;               // decoded frames as 24-bit bottom-up bitmaps (lossless kind)
    std::vector<int16_t> samples;                    // decoded 16-bit samples (lossless kind)
};

// Reads every packet; with `decode`, also decodes both streams.
Decoded readVideo(const std::string &path, bool decode) {
    Decoded out;
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return out;
    if (avformat_find_stream_info(format, nullptr) < 0) { avformat_close_input(&format); return out; }
    const int videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0 || audioIndex < 0) { avformat_close_input(&format); return out; }
    AVStream *video = format->streams[videoIndex], *audio = format->streams[audioIndex];
    out.opened = true;
    out.videoCodec = video->codecpar->codec_id;
    out.audioCodec = audio->codecpar->codec_id;
    out.width = video->codecpar->width;
    out.height = video->codecpar->height;
    out.pixelFormat = video->codecpar->format;
    out.frameRate = video->avg_frame_rate;
    out.sampleRate = audio->codecpar->sample_rate;

    AVCodecContext *decoders[2] = {nullptr, nullptr};
    if (decode) {
        for (int i = 0; i < 2; ++i) {
            AVStream *s = i == 0 ? video : audio;
            const AVCodec *codec = avcodec_find_decoder(s->codecpar->codec_id);
            decoders[i] = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoders[i], s->codecpar);
            avcodec_open2(decoders[i], codec, nullptr);
        }
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    double latest[2] = {-1e9, -1e9};  // the last packet's time of the picture and the sound
    auto take = [&](int which) {
        while (avcodec_receive_frame(decoders[which], frame) >= 0) {
            if (which == 0) {
                // 0x00RRGGBB words, top row first, back to the bitmap layout.
                std::vector<uint8_t> bits(static_cast<size_t>(frame->width) * frame->height * 3);
                for (int y = 0; y < frame->height; ++y) {
                    const uint8_t *row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
                    uint8_t *to = bits.data() + static_cast<size_t>(frame->height - 1 - y) * frame->width * 3;
                    for (int x = 0; x < frame->width; ++x) {
                        uint32_t pixel = 0;  // a native 0x00RRGGBB word
                        std::memcpy(&pixel, row + x * 4, 4);
                        to[x * 3 + 0] = static_cast<uint8_t>(pixel);
                        to[x * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
                        to[x * 3 + 2] = static_cast<uint8_t>(pixel >> 16);
                    }
                }
                out.frameHashes.push_back(FNV_hash(bits.data(), bits.size()));
            } else {
                const int16_t *s = reinterpret_cast<const int16_t *>(frame->data[0]);
                out.samples.insert(out.samples.end(), s, s + frame->nb_samples);
            }
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        const bool isVideo = packet->stream_index == videoIndex;
        AVStream *s = format->streams[packet->stream_index];
        if (packet->stream_index == videoIndex || packet->stream_index == audioIndex) {
            const double start = static_cast<double>(packet->pts) * av_q2d(s->time_base);
            const double end = static_cast<double>(packet->pts + packet->duration) * av_q2d(s->time_base);
            double &first = isVideo ? out.videoStart : out.audioStart;
            double &last = isVideo ? out.videoEnd : out.audioEnd;
            if (!isVideo && start < first) {
                // The priming samples a decoder drops from the first packet.
                size_t size = 0;
                const uint8_t *skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
                const uint32_t count = skip && size >= 4 ? static_cast<uint32_t>(skip[0] | skip[1] << 8 | skip[2] << 16 | skip[3] << 24) : 0;
                out.priming = static_cast<double>(count ? count : static_cast<uint32_t>(s->codecpar->initial_padding)) /
                              out.sampleRate;
            }
            first = std::min(first, start);
            last = std::max(last, end);
            latest[isVideo ? 0 : 1] = start;
            if (latest[0] > -1e9 && latest[1] > -1e9) out.apart = std::max(out.apart, std::fabs(latest[0] - latest[1]));
            out.videoPackets += isVideo;
            if (decode) {
                avcodec_send_packet(decoders[isVideo ? 0 : 1], packet);
                take(isVideo ? 0 : 1);
            }
        }
        av_packet_unref(packet);
    }
    if (decode)
        for (int i = 0; i < 2; ++i) {
            avcodec_send_packet(decoders[i], nullptr);
            take(i);
            avcodec_free_context(&decoders[i]);
        }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return out;
}

// Opens `path` and a decoder of its best stream of `type`; null, with
// nothing left open, when either cannot be opened.
AVCodecContext *openStream(const std::string &path, AVMediaType type, AVFormatContext **format, int *stream) {
    *format = nullptr;
    if (avformat_open_input(format, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    avformat_find_stream_info(*format, nullptr);
    *stream = av_find_best_stream(*format, type, -1, -1, nullptr, 0);
    const AVCodec *codec = *stream >= 0 ? avcodec_find_decoder((*format)->streams[*stream]->codecpar->codec_id) : nullptr;
    AVCodecContext *decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || avcodec_parameters_to_context(decoder, (*format)->streams[*stream]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        avformat_close_input(format);
        return nullptr;
    }
    return decoder;
}

// The sound as a player plays it: the decoder drops the priming (and, where
// the container says so, the end's padding) and stamps each decoded block;
// the time of the first sample and the end of the last, s.
struct Played { double start = 1e9, end = -1e9; };

Played playedSound(const std::string &path) {
    Played out;
    AVFormatContext *format = nullptr;
    int stream = -1;
    AVCodecContext *decoder = openStream(path, AVMEDIA_TYPE_AUDIO, &format, &stream);
    if (!decoder) return out;
    decoder->pkt_timebase = format->streams[stream]->time_base;
    const double unit = av_q2d(format->streams[stream]->time_base);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            if (frame->nb_samples == 0 || frame->best_effort_timestamp == AV_NOPTS_VALUE) continue;
            const double at = static_cast<double>(frame->best_effort_timestamp) * unit;
            out.start = std::min(out.start, at);
            out.end = std::max(out.end, at + static_cast<double>(frame->nb_samples) / frame->sample_rate);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) take();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return out;
}

// Frame `index` of a file's picture as 0x00RRGGBB words, top row first;
// YUV is turned back into RGB with the BT.709 limited-range matrix.
std::vector<uint32_t> decodeFrame(const std::string &path, int64_t index, int32_t *width, int32_t *height) {
    std::vector<uint32_t> out;
    AVFormatContext *format = nullptr;
    int stream = -1;
    AVCodecContext *decoder = openStream(path, AVMEDIA_TYPE_VIDEO, &format, &stream);
    if (!decoder) return out;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int64_t seen = 0;
    auto clamp = [](double v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); };
    bool flushed = false;
    while (out.empty() && !flushed) {
        if (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream) avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
        } else {
            avcodec_send_packet(decoder, nullptr);
            flushed = true;
        }
        while (out.empty() && avcodec_receive_frame(decoder, frame) >= 0) {
            if (seen++ != index) continue;
            *width = frame->width;
            *height = frame->height;
            out.resize(static_cast<size_t>(frame->width) * frame->height);
            for (int y = 0; y < frame->height; ++y)
                for (int x = 0; x < frame->width; ++x) {
                    uint32_t &pixel = out[static_cast<size_t>(y) * frame->width + x];
                    if (frame->format == AV_PIX_FMT_0RGB32) {
                        std::memcpy(&pixel, frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0] + x * 4, 4);
                        continue;
                    }
                    const double l = 1.164 * (frame->data[0][y * frame->linesize[0] + x] - 16);
                    const double u = frame->data[1][(y / 2) * frame->linesize[1] + x / 2] - 128;
                    const double v = frame->data[2][(y / 2) * frame->linesize[2] + x / 2] - 128;
                    pixel = clamp(l + 1.793 * v) << 16 | clamp(l - 0.213 * u - 0.533 * v) << 8 | clamp(l + 2.112 * u);
                }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return out;
}

// Frame k of the lossless file is exactly the last present at or before
// k/30 s: through the start-up picture and tones, the fade of the skipped
// part, the new part after the space, and the last frame; its sound is the
// WAV of the same run, sample for sample, from time 0 to 20 s.
TEST(Video, LosslessFileHoldsTheShowsFramesAndSound) {
    const RECORD_SHOW show = RECORD_runShow(RECORD_kSeconds * 1000, RECORD_kSkipMillis);
    ASSERT_FALSE(show.hashes.empty());
    const std::string mkv = RECORD_tempName("show.mkv");
    const std::string wav = RECORD_tempName("show.wav");
    ASSERT_EQ(RECORD_capture(RECORD_scriptOptions() + " --video " + mkv + " --wav " + wav), 0);
    const Decoded got = readVideo(mkv, true);
    const std::vector<int16_t> played = readWav(wav).samples;
    std::remove(mkv.c_str());
    std::remove(wav.c_str());
    ASSERT_TRUE(got.opened);
    EXPECT_EQ(got.videoCodec, AV_CODEC_ID_FFV1);
    EXPECT_EQ(got.audioCodec, AV_CODEC_ID_FLAC);
    EXPECT_EQ(got.width, 256);
    EXPECT_EQ(got.height, 256);

    constexpr int32_t kFps = 30;
    ASSERT_EQ(got.frameHashes.size(), static_cast<size_t>(RECORD_kSeconds * kFps));
    size_t present = 0;  // index of the last present at or before frame k's time
    size_t firstPresent = 0;
    size_t mismatches = 0;
    for (size_t k = 0; k < got.frameHashes.size(); ++k) {
        while (present + 1 < show.millis.size() && show.millis[present + 1] * kFps <= static_cast<int64_t>(k) * 1000)
            ++present;
        if (k == 0) firstPresent = present;
        if (got.frameHashes[k] != show.hashes[present]) {
            ADD_FAILURE() << "video frame " << k << " is not present " << present + 1;
            if (++mismatches > 5) break;
        }
    }
    // Frame 0 shows the last of the presents at time 0 (the picture and the
    // tones are passed over), and the run reaches the part after the skip.
    EXPECT_GE(firstPresent + 1, 97u);
    EXPECT_GT(present + 1, static_cast<size_t>(RECORD_skipFrame(show) + 32));

    EXPECT_EQ(got.videoStart, 0.0);
    EXPECT_EQ(got.audioStart, 0.0);
    EXPECT_EQ(got.sampleRate, 44100);
    ASSERT_EQ(got.samples.size(), static_cast<size_t>(RECORD_samplesAt(RECORD_kSeconds * 1000)));
    ASSERT_GE(played.size(), got.samples.size());
    EXPECT_TRUE(std::equal(got.samples.begin(), got.samples.end(), played.begin()));
}

// The shared kinds and the lossless one with other values: codecs, size from
// --scale, rate from --fps, and picture and sound of the same length.
TEST(Video, FilesOpenWithTheAskedSizeRateAndCodecs) {
    struct Case {
        const char *name;
        const char *options;
        AVCodecID video, audio;
        int32_t size, fps;
        int32_t pixelFormat;
    };
    const Case kCases[] = {
        {"share.mp4", "", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, 1024, 30, AV_PIX_FMT_YUV420P},  // the defaults
        {"share.webm", "--fps=60 --scale=2", AV_CODEC_ID_VP9, AV_CODEC_ID_OPUS, 512, 60, AV_PIX_FMT_YUV420P},
        {"SHARE.MP4", "--fps 24 --scale 3", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, 768, 24, AV_PIX_FMT_YUV420P},  // odd scale
        {"exact.mkv", "--fps 240 --scale 2", AV_CODEC_ID_FFV1, AV_CODEC_ID_FLAC, 512, 240, AV_PIX_FMT_0RGB32},
        {"least.mp4", "--scale 1", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, 256, 30, AV_PIX_FMT_YUV420P},  // the bounds
        {"most.mkv", "--fps 5 --scale 8", AV_CODEC_ID_FFV1, AV_CODEC_ID_FLAC, 2048, 5, AV_PIX_FMT_0RGB32},
    };
    constexpr int32_t kSeconds = 3;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = RECORD_tempName(c.name);
        ASSERT_EQ(RECORD_capture("--seconds " + std::to_string(kSeconds) + " " + c.options + " --video " + path), 0);
        const Decoded got = readVideo(path, false);
        const Played played = playedSound(path);
        std::remove(path.c_str());
        ASSERT_TRUE(got.opened);
        EXPECT_EQ(got.videoCodec, c.video);
        EXPECT_EQ(got.audioCodec, c.audio);
        EXPECT_EQ(got.width, c.size);
        EXPECT_EQ(got.height, c.size);
        EXPECT_EQ(got.pixelFormat, c.pixelFormat);
        EXPECT_EQ(av_cmp_q(got.frameRate, AVRational{c.fps, 1}), 0);
        EXPECT_EQ(got.videoPackets, kSeconds * c.fps);
        // The first sound a player plays (after the encoder's priming, which
        // the container says to skip) comes with the first picture, within
        // Matroska's millisecond steps; both end within a frame.
        const double frame = 1.0 / c.fps + 0.002;
        EXPECT_NEAR(got.audioStart + got.priming, got.videoStart, 0.0015);
        EXPECT_NEAR(got.videoEnd, got.audioEnd, frame);
        EXPECT_NEAR(got.videoEnd - got.videoStart, kSeconds, 0.002);
        // And as a decoder gives it: the first sample that plays is the
        // first picture's, and the last ends with the last picture.
        EXPECT_NEAR(played.start, got.videoStart, 0.0015);
        EXPECT_NEAR(played.end, got.videoEnd, frame);
    }
}

// The shared kinds keep the picture: a frame of each, back in RGB, is close to
// the same frame of the lossless file, channel by channel (a swapped channel,
// a wrong matrix or a shifted block would fall far below).
TEST(Video, SharedFilesKeepThePicturesColours) {
    const std::string exact = RECORD_tempName("colours.mkv");
    ASSERT_EQ(RECORD_capture("--seconds 3 --video " + exact), 0);
    int32_t width = 0, height = 0;
    constexpr int64_t kFrame = 75;  // 2.5 s: the main scene's dots and scroller
    const std::vector<uint32_t> want = decodeFrame(exact, kFrame, &width, &height);
    std::remove(exact.c_str());
    ASSERT_EQ(want.size(), 256u * 256u);
    for (const char *name : {"colours.mp4", "colours.webm"}) {
        SCOPED_TRACE(name);
        const std::string path = RECORD_tempName(name);
        ASSERT_EQ(RECORD_capture("--seconds 3 --video " + path), 0);
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> got = decodeFrame(path, kFrame, &w, &h);
        std::remove(path.c_str());
        ASSERT_EQ(w, 1024);
        ASSERT_EQ(h, 1024);
        for (int32_t shift : {16, 8, 0}) {
            double squares = 0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const int32_t a = static_cast<int32_t>(want[static_cast<size_t>(y / 4) * 256 + x / 4] >> shift & 255);
                    const int32_t b = static_cast<int32_t>(got[static_cast<size_t>(y) * w + x] >> shift & 255);
                    squares += static_cast<double>(a - b) * (a - b);
                }
            const double psnr = 10.0 * std::log10(255.0 * 255.0 * w * h / std::max(squares, 1.0));
            EXPECT_GT(psnr, 35.0) << "channel at bit " << shift;
        }
    }
}

// A recording stopped by Ctrl-C: the file is under its name and opens, its
// picture covers the virtual time the line names, frame for frame at 30 per
// second, and its sound ends with it (the lossless file: sample for sample).
TEST(Video, StoppedRecordingsKeepAPlayableFile) {
    struct Case { const char *name; int32_t waitMillis; };
    // VP9's good mode records at about half of real time: the .webm gets longer.
    const Case kCases[] = {{"stopped.mkv", 1500}, {"stopped.mp4", 1500}, {"stopped.webm", 5000}};
    for (const Case &c : kCases) {
        const char *name = c.name;
        SCOPED_TRACE(name);
        const std::string dir = RECORD_tempName(std::string(name) + ".d"), path = dir + "/" + name;
        ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
        std::string errors;
        EXPECT_EQ(RECORD_captureStopped("--seconds 3600 --video " + path, dir + "/", SIGINT, c.waitMillis, -1, &errors), 130);
        EXPECT_EQ(RECORD_lines(errors), 1) << errors;
        const RECORD_STOP_POINT at = RECORD_stopPoint(errors, "SIGINT");
        ASSERT_GE(at.frame, 1) << errors;
        const int64_t frames = (at.millis * 30 + 999) / 1000;
        EXPECT_EQ(RECORD_temporaries(dir), 0);
        const Decoded got = readVideo(path, std::string(name).find(".mkv") != std::string::npos);
        RECORD_removeFolder(dir);
        ASSERT_TRUE(got.opened);
        EXPECT_GE(frames, 1);
        EXPECT_EQ(got.videoPackets, frames);
        EXPECT_NEAR(got.videoEnd - got.videoStart, static_cast<double>(frames) / 30, 0.002);
        EXPECT_NEAR(got.audioEnd, got.videoEnd, 1.0 / 30);
        if (!got.samples.empty()) {
            EXPECT_EQ(static_cast<int64_t>(got.samples.size()), frames * 44100 / 30);
        }
    }
}

// What `ffmpeg -i FILE -f null -` says at warning level and above, as a user
// checks a file; false when it ended with a failure status.
bool ffmpegDecodes(const std::string &path, std::string *said) {
    const std::string command = "ffmpeg -nostdin -v warning -i '" + path + "' -f null - 2>&1";
    said->clear();
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) *said += buffer;
    return pclose(pipe) == 0;
}

// A paused show presents nothing while its sound plays on; the file holds
// the pause's picture beside its sound, so that a player streaming it or
// seeking into the pause finds both together (FFmpeg's command line gave up
// on a file with the whole pause's sound first). The lossless file's decoded
// frames and samples are those the recorder wrote before it interleaved the
// pause (hashed from that recorder's file), so only the order changed.
void checkPause(const char *name, int32_t pauseSeconds, uint64_t lossless) {
    SCOPED_TRACE(testing::Message() << name << ", a pause of " << pauseSeconds << " s");
    const int32_t seconds = pauseSeconds + 10;
    const std::string path = RECORD_tempName(name);
    ASSERT_EQ(RECORD_capture("--seconds " + std::to_string(seconds) + " --scale 1 --keys 100:P,@" +
                             std::to_string(pauseSeconds + 5) + ":P --video " + path), 0);
    const Decoded got = readVideo(path, lossless != 0);
    std::string said;
    const bool decodes = ffmpegDecodes(path, &said);
    std::remove(path.c_str());
    ASSERT_TRUE(got.opened);
    EXPECT_EQ(got.videoPackets, seconds * 30);
    EXPECT_LE(got.apart, 1.0);
    EXPECT_TRUE(decodes);
    EXPECT_EQ(said, "");
    if (lossless != 0) {
        uint64_t hash = FNV_add(FNV_start, got.frameHashes.data(), got.frameHashes.size() * sizeof got.frameHashes[0]);
        hash = FNV_addSamples(hash, got.samples.data(), got.samples.size());
        EXPECT_EQ(got.samples.size(), static_cast<size_t>(RECORD_samplesAt(seconds * 1000)));
        EXPECT_EQ(hash, lossless) << std::hex << hash;
    }
}

bool haveFfmpeg() {
    if (std::system("command -v ffmpeg > /dev/null 2>&1") == 0) return true;
    const char *ci = std::getenv("CI");
    if (ci && std::strcmp(ci, "true") == 0) ADD_FAILURE() << "ffmpeg is not installed";
    return false;
}

struct PauseCase { const char *name; int32_t pauseSeconds; uint64_t lossless; };  // lossless: 0 for a lossy kind

TEST(Video, PausedRecordingsKeepPictureAndSoundTogether) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const PauseCase kCases[] = {
        {"paused.mkv", 30, 0xcd864b57058684e3ull},
        {"paused.webm", 30, 0},
        {"paused.mp4", 30, 0},
    };
    for (const PauseCase &c : kCases) checkPause(c.name, c.pauseSeconds, c.lossless);
}

// Ten minutes, where all the pause's sound came before its first picture
// and FFmpeg's command line gave up. With the recorder's and FFmpeg's
// decodes that takes 20 to 40 s a kind (VP9 40 s to record): a test of the
// soak build.
TEST(Video, DISABLED_LongPausesKeepPictureAndSoundTogether) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const PauseCase kCases[] = {
        {"long.mkv", 600, 0x6e8aed5cb1a147dfull},
        {"long.webm", 600, 0},
        {"long.mp4", 600, 0},
    };
    for (const PauseCase &c : kCases) checkPause(c.name, c.pauseSeconds, c.lossless);
}

// The kind of video comes from the name's last extension, in either case;
// standard output is the lossless kind, which streams.
TEST(Video, KindFollowsTheExtension) {
    struct Case { const char *name; const char *ext; };
    const Case kCases[] = {
        {"show.mp4", "mp4"}, {"SHOW.WebM", "webm"}, {"dir.mp4/take.mkv", "mkv"}, {"-", "mkv"},
        {"loop.GIF", "gif"}, {"loop.webp", "webp"},
        {"show.mp4.avi", nullptr}, {"show", nullptr}, {"dir.mkv/show", nullptr},
        {".mkv", nullptr},  // only a hidden file's name
        {"", nullptr},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const VIDKIND *kind = VIDKIND_find(c.name);
        ASSERT_EQ(kind != nullptr, c.ext != nullptr);
        if (kind) {
            EXPECT_STREQ(kind->ext, c.ext);
        }
    }
    EXPECT_STREQ(VIDKIND_names(), ".mp4, .webm, .mkv, .gif or .webp");
    EXPECT_TRUE(VIDKIND_find("-")->streams);
    EXPECT_FALSE(VIDKIND_find("a.mp4")->streams);
}

// A shared .mp4 plays while it downloads: its index (moov) comes before the
// pictures and sound (mdat) among the file's top-level boxes, as a browser
// streaming it or ffprobe -v trace sees them.
TEST(Video, SharedMp4HoldsItsIndexBeforeItsData) {
    const std::string path = RECORD_tempName("stream.mp4");
    ASSERT_EQ(RECORD_capture("--seconds 1 --scale 1 --video " + path), 0);
    const std::string bytes = RECORD_readAll(path);
    std::remove(path.c_str());
    auto big = [&bytes](size_t at, int count) {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
        return value;
    };
    std::vector<std::string> boxes;
    for (size_t at = 0; at + 8 <= bytes.size();) {
        uint64_t size = big(at, 4);
        if (size == 1 && at + 16 <= bytes.size()) size = big(at + 8, 8);  // a 64-bit size follows the type
        boxes.push_back(bytes.substr(at + 4, 4));
        if (size < 8 || size > bytes.size() - at) break;
        at += size;
    }
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov - boxes.begin(), mdat - boxes.begin());
}

// A video name is a file's name, whatever it holds; a device is written in
// place (as a FIFO or standard output, with a kind that streams) and stays a
// device; an .mp4, which moves its index to the front at the end, needs a
// file. Names are relative to a folder of the test's own.
TEST(Video, NamesAreFileNamesAndDevicesStayDevices) {
    const std::string dir = RECORD_tempName("names");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    struct Case {
        const char *options;
        int32_t status;
        const char *exists;   // "" or a name there afterwards
        const char *missing;  // "" or a name not there afterwards
    };
    const Case kCases[] = {
        {"--video 12:30.mkv", 0, "12:30.mkv", "12:30.mkv.part"},  // not an FFmpeg URL
        {"--video pipe:1.mkv", 0, "pipe:1.mkv", ""},              // not standard output
        {"--video file:z.mkv", 0, "file:z.mkv", "z.mkv"},
        {"--video - --wav -", 2, "", ""},                         // one standard output
        {"--video ''", 2, "", ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.options);
        std::string out, errors;
        EXPECT_EQ(RECORD_captureOutput(std::string("--frames 20 ") + c.options, dir, &out, &errors), c.status);
        EXPECT_EQ(RECORD_lines(errors), c.status == 0 ? 0 : 1) << errors;
        EXPECT_TRUE(out.empty());
        if (*c.exists) {
            EXPECT_TRUE(readVideo(dir + "/" + c.exists, false).opened);
        }
        if (*c.missing) {
            EXPECT_FALSE(RECORD_exists(dir + "/" + c.missing));
        }
    }
    // Standard output: a Matroska stream that opens.
    std::string out, errors;
    ASSERT_EQ(RECORD_captureOutput("--seconds 1 --video -", dir, &out, &errors), 0) << errors;
    const std::string streamed = dir + "/streamed.mkv";
    FILE *file = std::fopen(streamed.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
    const Decoded got = readVideo(streamed, false);
    EXPECT_TRUE(got.opened);
    EXPECT_EQ(got.videoCodec, AV_CODEC_ID_FFV1);
    EXPECT_EQ(got.videoPackets, 30);
    // A device the test made (as /dev/null is; making one needs root).
    if (mknod((dir + "/null.mkv").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
        link((dir + "/null.mkv").c_str(), (dir + "/null.mp4").c_str()) == 0) {
        EXPECT_EQ(RECORD_captureOutput("--frames 20 --video null.mkv", dir, &out, &errors), 0) << errors;
        EXPECT_TRUE(RECORD_isCharDevice(dir + "/null.mkv"));
        EXPECT_FALSE(RECORD_exists(dir + "/null.mkv.part"));
        EXPECT_EQ(RECORD_captureOutput("--frames 20 --video null.mp4", dir, &out, &errors), 2);
        EXPECT_EQ(RECORD_lines(errors), 1) << errors;
        EXPECT_TRUE(RECORD_isCharDevice(dir + "/null.mp4"));
    }
    RECORD_removeFolder(dir);
}

// Names and values refused before anything is recorded (status 2), outputs
// that cannot be made or fill up (status 1): no file, no temporary left.
TEST(Video, RefusedRunsLeaveNoFileThatLooksComplete) {
    const std::string mkv = RECORD_tempName("refused.mkv");
    const std::string mp4 = RECORD_tempName("refused.mp4");
    const std::string missing = RECORD_tempName("missing") + "/show.mp4";
    struct Case {
        std::string options;
        int32_t status;
        std::string output;
    };
    const Case kCases[] = {
        {"--video " + RECORD_tempName("show.avi"), 2, RECORD_tempName("show.avi")},  // unknown kind
        {"--video " + RECORD_tempName("show"), 2, RECORD_tempName("show")},          // no extension
        {"--video " + mp4 + " --fps 0", 2, mp4},
        {"--video " + mp4 + " --fps 241", 2, mp4},
        {"--video " + mp4 + " --fps 29.97", 2, mp4},
        {"--video " + mp4 + " --scale 0", 2, mp4},
        {"--video " + mp4 + " --scale 9", 2, mp4},
        {"--video " + missing + " --frames 40", 1, missing},  // its folder does not exist
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(RECORD_capture(c.options), c.status);
        EXPECT_FALSE(RECORD_exists(c.output));
        EXPECT_FALSE(RECORD_exists(c.output + ".part"));
    }
    // A full disk part-way through.
    EXPECT_EQ(RECORD_captureLimited("--seconds 30 --video " + mkv, 300), 1);
    EXPECT_FALSE(RECORD_exists(mkv));
    EXPECT_FALSE(RECORD_exists(mkv + ".part"));
}

}  // namespace
