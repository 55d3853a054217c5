// vidkind.cpp -- the table of video kinds and the look-ups over it.
#include "recorder/vidkind.h"

#include "recorder/recpath.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr VIDKIND_OPTION kNone[] = {{nullptr, nullptr}};

// H.264 to share. With four frame threads x264 gives its look-ahead one
// thread, which then bounds the speed at this size; three keep up. A
// look-ahead of 4 frames and 2 B-frames (instead of 10 and 3) keep 30 MB
// fewer 1024x1024 pictures in memory for the same file size here, so that an
// hour's recording, index included, stays under 200 MB.
constexpr VIDKIND_OPTION kMp4Video[] = {
    {"preset", "veryfast"},
    {"crf", "18"},
    {"profile", "high"},
    {"x264-params", "lookahead-threads=3:rc-lookahead=4:bframes=2"},
    {nullptr, nullptr},
};
// Above 1024x1024 x264's pictures in flight (a frame thread's, the
// look-ahead's, the B-frames', the threaded look-ahead's buffer) hold most of
// the memory: 2048x2048 needed 435 MiB. Without B-frames and with the
// look-ahead in the frame threads, on three of them, it needs 274 MiB (30 s
// of the show: 7.66 MB where B-frames gave 7.64, at the same speed).
constexpr VIDKIND_OPTION kMp4LargeVideo[] = {
    {"x264-params", "lookahead-threads=3:rc-lookahead=4:bframes=0:sync-lookahead=0"},
    {nullptr, nullptr},
};

// The default "twoloop" search of the AAC encoder costs about half the main
// thread's time; at 192 kbit/s the fast coder sounds the same.
constexpr VIDKIND_OPTION kMp4Audio[] = {{"b", "192000"}, {"aac_coder", "fast"}, {nullptr, nullptr}};
constexpr VIDKIND_OPTION kMp4Mux[] = {{"movflags", "+faststart"}, {nullptr, nullptr}};

// VP9 at constant quality, in libvpx's "good" mode at speed 4 with a
// 16-frame look-ahead and hidden reference frames. Measured on 30 s of the
// show at scale 4 (RGB PSNR against the lossless file), sound included:
// 4.8 MB at 44.5 dB, where the .mp4 gives 7.4 MB at 44.2 dB; the realtime
// mode at speed 8 gave 21 MB, at speed 6 and CRF 33 7.1 MB at 44.9 dB. The
// price is speed: about half of real time on four threads.
constexpr VIDKIND_OPTION kWebmVideo[] = {
    {"b", "0"},
    {"crf", "37"},
    {"deadline", "good"},
    {"cpu-used", "4"},
    {"row-mt", "1"},
    {"lag-in-frames", "16"},
    {"auto-alt-ref", "1"},
    {nullptr, nullptr},
};
constexpr VIDKIND_OPTION kWebmAudio[] = {{"b", "128000"}, {nullptr, nullptr}};

// FFV1 in checksummed slices, which a decoder may take on threads of its own.
constexpr VIDKIND_OPTION kMkvVideo[] = {{"slices", "4"}, {"slicecrc", "1"}, {nullptr, nullptr}};

// Previews that loop for ever. The GIF's palette is made for the clip; with
// the show's few colours and no dithering 5 s at 256x256 take 0.36 to 0.54 MB
// (at 512x512 up to 1.3 MB). Lossless WebP takes 0.36 to 0.53 MB for 5 s at
// 512x512 (lossy WebP at quality 75 took four times that). A GIF counts its
// delays in hundredths of a second, and browsers slow down frames shorter
// than two: at most 50 fps.
constexpr VIDKIND_OPTION kLoopForever[] = {{"loop", "0"}, {nullptr, nullptr}};
constexpr VIDKIND_OPTION kWebpVideo[] = {{"lossless", "1"}, {nullptr, nullptr}};

}  // namespace

const VIDKIND VIDKIND_kinds[] = {
    {"mp4", "mp4", "libx264", "aac", 4, VIDKIND_YUV, 240, AV_SAMPLE_FMT_FLTP, 0, true, false, kMp4Video, kMp4Audio, kMp4Mux,
     1024 * 1024, kMp4LargeVideo, 3},
    {"webm", "webm", "libvpx-vp9", "libopus", 4, VIDKIND_YUV, 240, AV_SAMPLE_FMT_S16, 48000, false, true, kWebmVideo, kWebmAudio, kNone,
     0, kNone, 0},
    {"mkv", "matroska", "ffv1", "flac", 1, VIDKIND_LANES, 240, AV_SAMPLE_FMT_S16, 0, false, true, kMkvVideo, kNone, kNone,
     0, kNone, 0},
    {"gif", "gif", "gif", nullptr, 1, VIDKIND_PALETTE, 50, 0, 0, false, true, kNone, kNone, kLoopForever, 0, kNone, 0},
    {"webp", "webp", "libwebp_anim", nullptr, 2, VIDKIND_BGRA, 240, 0, 0, false, false, kWebpVideo, kNone, kLoopForever,
     0, kNone, 0},
};
const int32_t VIDKIND_count = sizeof VIDKIND_kinds / sizeof VIDKIND_kinds[0];

const VIDKIND *VIDKIND_find(const char *path) {
    if (!path) return nullptr;
    if (std::strcmp(path, "-") == 0) path = "-.mkv";
    const char *dot = std::strrchr(path, '.');
    const char *slash = std::strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    // No extension (or only a hidden file's name): a device or a FIFO takes
    // the stream standard output does, any other name says nothing.
    if (!dot || dot <= name) return RECPATH_of(path).where != RECPATH_FILE ? VIDKIND_find("-") : nullptr;
    std::string extension;
    for (const char *p = dot + 1; *p; ++p) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    for (int32_t i = 0; i < VIDKIND_count; ++i)
        if (extension == VIDKIND_kinds[i].ext) return &VIDKIND_kinds[i];
    return nullptr;
}

const char *VIDKIND_names() {
    static const std::string names = [] {
        std::string text;
        for (int32_t i = 0; i < VIDKIND_count; ++i) {
            if (i > 0) text += i + 1 < VIDKIND_count ? ", " : " or ";
            text += std::string(".") + VIDKIND_kinds[i].ext;
        }
        return text;
    }();
    return names.c_str();
}

bool VIDKIND_available(const VIDKIND *kind, char *why, int32_t whySize) {
    const size_t size = why && whySize > 0 ? static_cast<size_t>(whySize) : 0;
    if (!kind) {
        if (size) std::snprintf(why, size, "unknown kind of video file");
        return false;
    }
    for (const char *name : {kind->video, kind->audio}) {
        if (name && !avcodec_find_encoder_by_name(name)) {
            if (size) std::snprintf(why, size, "the installed FFmpeg libraries have no %s encoder", name);
            return false;
        }
    }
    if (!av_guess_format(kind->muxer, nullptr, nullptr)) {
        if (size) std::snprintf(why, size, "the installed FFmpeg libraries cannot write %s", kind->muxer);
        return false;
    }
    return true;
}

bool VIDKIND_apply(AVCodecContext *codec, const VIDKIND_OPTION *options, char *why, int32_t whySize) {
    for (const VIDKIND_OPTION *o = options; o && o->key; ++o) {
        if (av_opt_set(codec, o->key, o->value, AV_OPT_SEARCH_CHILDREN) < 0) {
            if (why && whySize > 0)
                std::snprintf(why, static_cast<size_t>(whySize), "the encoder refused %s=%s", o->key, o->value);
            return false;
        }
    }
    return true;
}
