// vidout.cpp -- the video file as one of the recorder's outputs. A build
// without FFmpeg keeps its options and refuses them, with one line that says
// why, rather than calling them unknown.
#include "recorder/vidout.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "recorder/recarg.h"
#ifdef PLOVDEMO_VIDEO
#include "recorder/vidkind.h"
#include "recorder/vidrec.h"
#endif

namespace {

constexpr int32_t kMaxFps = 240;
constexpr int32_t kMaxScale = 8;

const RECOUT_OPTION kSettings[] = {
    {"--fps", "R",
     "video frames per virtual second, 1..240 (default 30).\n"
     "Video frame k shows the last present at or before time\n"
     "k/R, as a viewer of the window would see it: presents\n"
     "with no time between them (start-up, fades, skipped\n"
     "frames) are not all in the video. --png-dir keeps every\n"
     "present instead. A .gif takes at most 50 (GIF delays\n"
     "count in 1/100 s).",
     [](RECOUT_ASK *ask, const char *option, const std::string &value) {
         ask->fpsGiven = true;
         return RECARG_int32(option, value, 1, kMaxFps, &ask->fps);
     }},
    {"--scale", "N",
     "with --video: every pixel becomes an NxN block, 1..8\n"
     "(default 1 for .mkv and .gif, 2 for .webp, 4 for .mp4 and\n"
     ".webm: 1024x1024)",
     [](RECOUT_ASK *ask, const char *option, const std::string &value) {
         return RECARG_int32(option, value, 1, kMaxScale, &ask->scale);
     }},
    {"--fade-out", "S",
     "with --seconds and --video: the video's last S seconds\n"
     "fade to black and its sound to silence, reaching them at\n"
     "the end",
     [](RECOUT_ASK *ask, const char *option, const std::string &value) -> std::string {
         if (!RECARG_seconds(value, &ask->fadeMillis)) return RECARG_bad(option, value);
         ask->fadeGiven = true;
         return "";
     }},
    {"--gif-palette", "P",
     "with a .gif: clip (default), one palette for the whole\n"
     "clip, or frame, a palette of each frame's own colours\n"
     "(smooth shading where the scenes change their colours;\n"
     "larger)",
     [](RECOUT_ASK *ask, const char *option, const std::string &value) -> std::string {
         if (value != "clip" && value != "frame") return std::string(option) + " wants clip or frame, not '" + value + "'";
         ask->gifFramePalettes = value == "frame";
         ask->gifPaletteGiven = true;
         return "";
     }},
    {nullptr, nullptr, nullptr, nullptr},
};

std::string check(const RECOUT_ASK &ask, const std::string &name) {
    if (name.empty() && (ask.fpsGiven || ask.scale > 0 || ask.gifPaletteGiven))
        return "--fps, --scale and --gif-palette go with --video";
    if (ask.fadeGiven && (name.empty() || !ask.secondsGiven)) return "--fade-out goes with --seconds and --video";
    if (ask.fadeGiven && ask.fadeMillis > ask.millisLimit) return "--fade-out is longer than --seconds";
    if (name.empty()) return "";
#ifdef PLOVDEMO_VIDEO
    const VIDKIND *kind = VIDKIND_find(name.c_str());
    if (!kind) return "cannot tell the kind of video from '" + name + "': name it " + VIDKIND_names();
    char why[160] = "";
    if (!VIDKIND_available(kind, why, sizeof why)) return "cannot write " + name + ": " + why;
    // A video holds at least one frame: an empty one would not open.
    if (ask.secondsGiven && ask.millisLimit == 0) return "--seconds 0 leaves the video without a frame";
    if (ask.gifPaletteGiven && kind->picture != VIDKIND_PALETTE) return "--gif-palette goes with a .gif";
    if (ask.fps > kind->maxFps)
        return "a ." + std::string(kind->ext) + " plays at most " + std::to_string(kind->maxFps) + " frames per second";
    return "";
#elif defined(_WIN32)
    return "--video needs the Linux build: FFmpeg's libraries are not built for Windows";
#else
    return "this build has no video support (built without FFmpeg)";
#endif
}

#ifdef PLOVDEMO_VIDEO

struct VIDOUT {
    VIDREC *video;
    std::string path;
    int32_t fps;
    std::vector<uint8_t> shown;   // the last present, until the clock passes the next video frame
    int64_t frames;               // video frames written
    int64_t frameCap;             // with --seconds: the frames that cover it
    int64_t sampleCap;            // samples the video may take
    int64_t samples;
    // --fade-out: the last fadeFrames frames and fadeSamples samples ramp down
    // to black and silence, which the last frame and sample reach.
    int64_t fadeFrames, fadeSamples;
    std::vector<uint8_t> faded;   // the shown bitmap at a fading frame's level
    int16_t quieter[4096];        // a stretch of fading sound
    int32_t sampleRate;
};

// The bitmap of video frame `index`: the shown one, darkened in the fade.
const uint8_t *pictureOf(VIDOUT *v, int64_t index) {
    const int64_t left = v->frameCap - 1 - index;  // frames after this one
    if (left >= v->fadeFrames) return v->shown.data();
    const uint32_t level = static_cast<uint32_t>((left << 16) / v->fadeFrames);  // 16.16, below 1
    const uint8_t *in = v->shown.data();
    uint8_t *out = v->faded.data();
    const size_t count = v->shown.size();
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((in[i] * level + 32768) >> 16);
    return out;
}

// The frames of a run cut at `millis`: those whose time is before it, and at
// least one, so that the file always opens.
int64_t cutFrames(int64_t millis, int32_t fps) { return std::max<int64_t>(1, (millis * fps + 999) / 1000); }

// Writes the video frames whose time is before `untilFrame`.
bool framesUpTo(VIDOUT *v, int64_t untilFrame) {
    untilFrame = std::min(untilFrame, v->frameCap);
    while (v->frames < untilFrame) {
        if (!VIDREC_addFrame(v->video, pictureOf(v, v->frames))) return false;
        ++v->frames;
    }
    return true;
}

// Standard output, a device or a FIFO takes a kind that streams: an .mp4
// moves its index to the front at the end.
bool inPlace(const RECOUT_ASK &, const std::string &name) {
    const VIDKIND *kind = VIDKIND_find(name.c_str());
    return !kind || kind->streams;
}

void *open(const RECOUT_ASK &ask, const std::string &name, char *why, int32_t whySize) {
    VIDOUT *v = new (std::nothrow) VIDOUT{};
    if (!v) {
        std::snprintf(why, static_cast<size_t>(whySize), "out of memory");
        return nullptr;
    }
    VIDREC_OPTIONS options{};
    options.kind = VIDKIND_find(name.c_str());
    options.width = ask.width;
    options.height = ask.height;
    options.scale = ask.scale > 0 ? ask.scale : options.kind ? options.kind->defaultScale : 1;
    options.fps = ask.fps;
    options.framePalettes = ask.gifFramePalettes;
    options.sampleRate = ask.sampleRate;
    char reason[256] = "";
    v->video = VIDREC_open(name.c_str(), options, reason, sizeof reason);
    if (!v->video) {
        std::snprintf(why, static_cast<size_t>(whySize), "cannot write %s: %s", name.c_str(), reason);
        delete v;
        return nullptr;
    }
    v->path = name;
    v->fps = ask.fps;
    v->sampleRate = ask.sampleRate;
    v->shown.assign(static_cast<size_t>(ask.width) * ask.height * 3, 0);
    v->frameCap = INT64_MAX;
    v->sampleCap = INT64_MAX;
    if (ask.secondsGiven) {
        v->frameCap = (ask.millisLimit * ask.fps + 999) / 1000;
        v->sampleCap = v->frameCap * ask.sampleRate / ask.fps;
        v->fadeFrames = std::min(v->frameCap, (ask.fadeMillis * ask.fps + 999) / 1000);
        v->fadeSamples = std::min(v->sampleCap, ask.fadeMillis * ask.sampleRate / 1000);
        if (v->fadeFrames > 0) v->faded.resize(v->shown.size());
    }
    return v;
}

// Frames k with k/fps before now show the last present, which no later
// present can change. A paused show presents nothing while its sound plays
// on: writing these frames as its time passes keeps picture and sound side
// by side in the file, instead of the pause's sound first and its picture at
// the next present.
bool idle(void *out, int64_t millis) {
    VIDOUT *v = static_cast<VIDOUT *>(out);
    return framesUpTo(v, (millis * v->fps + 999) / 1000);
}

// Frames k with k/fps before now showed what was there before this present.
bool frame(void *out, int32_t, int64_t millis, const uint8_t *bits) {
    VIDOUT *v = static_cast<VIDOUT *>(out);
    if (!idle(out, millis)) return false;
    std::memcpy(v->shown.data(), bits, v->shown.size());
    return true;
}

bool samples(void *out, const int16_t *samples, int32_t count) {
    VIDOUT *v = static_cast<VIDOUT *>(out);
    if (v->samples >= v->sampleCap) return true;
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(count, v->sampleCap - v->samples));
    const int64_t fadeFrom = v->sampleCap - v->fadeSamples;  // the first fading sample
    if (v->samples + take <= fadeFrom) {
        if (!VIDREC_addSamples(v->video, samples, take)) return false;
        v->samples += take;
        return true;
    }
    constexpr int32_t kStretch = static_cast<int32_t>(sizeof v->quieter / sizeof v->quieter[0]);
    for (int32_t done = 0; done < take;) {
        const int32_t n = std::min(take - done, kStretch);
        for (int32_t k = 0; k < n; ++k) {
            const int64_t at = v->samples + done + k;
            const int64_t left = v->sampleCap - 1 - at;  // samples after this one
            const int16_t s = samples[done + k];
            v->quieter[k] = at < fadeFrom ? s : static_cast<int16_t>(s * left / v->fadeSamples);
        }
        if (!VIDREC_addSamples(v->video, v->quieter, n)) return false;
        done += n;
    }
    v->samples += take;
    return true;
}

// Frees the output; VIDREC_delete removes the file unless it was finished.
void fail(void **out) {
    VIDOUT *v = static_cast<VIDOUT *>(*out);
    if (!v) return;
    VIDREC_delete(&v->video);
    delete v;
    *out = nullptr;
}

int64_t cutSample(const void *out, int64_t millis) {
    const VIDOUT *v = static_cast<const VIDOUT *>(out);
    return std::min(v->frameCap, cutFrames(millis, v->fps)) * v->sampleRate / v->fps;
}

// The last present shows until the end: with --seconds or a cut the video
// covers exactly the time asked, picture and sound, otherwise it ends within
// a frame after the end.
bool finish(void **out, int64_t millis, bool cut) {
    VIDOUT *v = static_cast<VIDOUT *>(*out);
    if (cut) {
        v->frameCap = std::min(v->frameCap, cutFrames(millis, v->fps));
        v->sampleCap = v->frameCap * v->sampleRate / v->fps;
        v->fadeFrames = v->fadeSamples = 0;  // an interrupted clip ends as it was, without a fade
    }
    if (!framesUpTo(v, millis * v->fps / 1000 + 1) || !VIDREC_finish(v->video)) return false;
    fail(out);
    return true;
}

std::string error(const void *out) {
    const VIDOUT *v = static_cast<const VIDOUT *>(out);
    return "cannot write " + v->path + ": " + VIDREC_error(v->video);
}

#endif  // PLOVDEMO_VIDEO

}  // namespace

const RECOUT VIDOUT_output = {
    "--video", "FILE",
    "write one video file with picture and sound; the name\n"
    "says what: .mp4 (H.264 + AAC, to share), .webm (VP9 +\n"
    "Opus, two thirds the size, slower), .mkv (lossless FFV1\n"
    "RGB + FLAC: frames and samples exact), or a looping\n"
    "preview with no sound: .gif (a palette made for the clip)\n"
    "or .webp (lossless animated WebP); 5 s of either is about\n"
    "0.5 MB. Its sound is what --wav writes, starting with the\n"
    "first frame; with --seconds S the video lasts exactly S\n"
    "seconds",
    "--wav", kSettings, false,
#ifdef PLOVDEMO_VIDEO
    inPlace, check, open, frame, idle, samples, finish, cutSample, error, fail,
#else
    nullptr, check, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
#endif
};
