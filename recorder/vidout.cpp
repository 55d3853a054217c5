// vidout.cpp -- the video file as one of the recorder's outputs.
#include "recorder/vidout.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "recorder/vidkind.h"
#include "recorder/vidrec.h"

namespace {

struct VIDOUT {
    VIDREC *video;
    std::string path;
    int32_t fps;
    std::vector<uint8_t> shown;   // the last present, until the clock passes the next video frame
    int64_t frames;               // video frames written
    int64_t frameCap;             // with --seconds: the frames that cover it
    int64_t sampleCap;            // samples the video may take
    int64_t samples;
    int32_t sampleRate;
};

// The frames of a run cut at `millis`: those whose time is before it, and at
// least one, so that the file always opens.
int64_t cutFrames(int64_t millis, int32_t fps) { return std::max<int64_t>(1, (millis * fps + 999) / 1000); }

// Writes the video frames whose time is before `untilFrame`.
bool framesUpTo(VIDOUT *v, int64_t untilFrame) {
    untilFrame = std::min(untilFrame, v->frameCap);
    while (v->frames < untilFrame) {
        if (!VIDREC_addFrame(v->video, v->shown.data())) return false;
        ++v->frames;
    }
    return true;
}

// Standard output, a device or a FIFO takes a kind that streams: an .mp4
// moves its index to the front at the end.
bool inPlace(const RECOUT_ASK &ask) {
    const VIDKIND *kind = VIDKIND_find(ask.videoPath.c_str());
    return !kind || kind->streams;
}

void *open(const RECOUT_ASK &ask, char *why, int32_t whySize) {
    VIDOUT *v = new (std::nothrow) VIDOUT{};
    if (!v) {
        std::snprintf(why, static_cast<size_t>(whySize), "out of memory");
        return nullptr;
    }
    VIDREC_OPTIONS options{};
    options.kind = VIDKIND_find(ask.videoPath.c_str());
    options.width = ask.width;
    options.height = ask.height;
    options.scale = ask.scale > 0 ? ask.scale : options.kind ? options.kind->defaultScale : 1;
    options.fps = ask.fps;
    options.sampleRate = ask.sampleRate;
    char reason[256] = "";
    v->video = VIDREC_open(ask.videoPath.c_str(), options, reason, sizeof reason);
    if (!v->video) {
        std::snprintf(why, static_cast<size_t>(whySize), "cannot write %s: %s", ask.videoPath.c_str(), reason);
        delete v;
        return nullptr;
    }
    v->path = ask.videoPath;
    v->fps = ask.fps;
    v->sampleRate = ask.sampleRate;
    v->shown.assign(static_cast<size_t>(ask.width) * ask.height * 3, 0);
    v->frameCap = INT64_MAX;
    v->sampleCap = INT64_MAX;
    if (ask.secondsGiven) {
        v->frameCap = (ask.millisLimit * ask.fps + 999) / 1000;
        v->sampleCap = v->frameCap * ask.sampleRate / ask.fps;
    }
    return v;
}

// Frames k with k/fps before now showed what was there before this present.
bool frame(void *out, int32_t, int64_t millis, const uint8_t *bits) {
    VIDOUT *v = static_cast<VIDOUT *>(out);
    if (!framesUpTo(v, (millis * v->fps + 999) / 1000)) return false;
    std::memcpy(v->shown.data(), bits, v->shown.size());
    return true;
}

bool samples(void *out, const int16_t *samples, int32_t count) {
    VIDOUT *v = static_cast<VIDOUT *>(out);
    if (v->samples >= v->sampleCap) return true;
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(count, v->sampleCap - v->samples));
    if (!VIDREC_addSamples(v->video, samples, take)) return false;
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
    }
    if (!framesUpTo(v, millis * v->fps / 1000 + 1) || !VIDREC_finish(v->video)) return false;
    fail(out);
    return true;
}

std::string error(const void *out) {
    const VIDOUT *v = static_cast<const VIDOUT *>(out);
    return "cannot write " + v->path + ": " + VIDREC_error(v->video);
}

}  // namespace

const RECOUT VIDOUT_output = {"--video", &RECOUT_ASK::videoPath, false, inPlace,
                              open, frame, samples, finish, cutSample, error, fail};
