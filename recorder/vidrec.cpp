// vidrec.cpp -- FFmpeg encoders and muxer behind the recorder's --video.
//
// H.264 and VP9 thread inside their encoders; the lossless kind's frames are
// independent and go to the lanes of vidlane.h.
#include "recorder/vidrec.h"

#include "recorder/cores.h"
#include "recorder/vidgif.h"
#include "recorder/vidkind.h"
#include "recorder/vidlane.h"
#include "recorder/vidpix.h"
#include "recorder/recpath.h"
#include "recorder/recstop.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Threads of the video encoder (or FFV1 lanes). Measured on 15 cores: four
// lanes encode FFV1 faster than eight (whose encoders no longer share the
// caches well), and each H.264 or VP9 thread past four holds ~15 MB more
// for little speed.
constexpr int32_t kMaxThreads = 4;

// FFmpeg 5.1's FFV1 encoder keeps a packet buffer of 148 bytes per output
// pixel, zero-filled and so resident from the first frame on: 9.7 MB at
// 256x256, 39 MB at 512x512, 621 MB at 2048x2048. Each lane holds one; past
// this budget the frames go to fewer lanes, whose encoders split each
// frame's slices over threads instead. The bytes written are the same, and
// one lane of four slice threads keeps up nearly as well (120 s of the show
// at 256x256: 1.0 s on four lanes, 1.1 s on two, 1.45 s on one; 30 s at
// 512x512: 0.85 s on four, 0.96 s on one), so only the smallest picture
// takes two:
// the recorder then needs less memory at each scale than at the next
// larger, and about what FFmpeg's own command line needs.
constexpr int64_t kFfv1BytesPerPixel = 148;
constexpr int64_t kLaneBudget = 24 << 20;

}  // namespace

struct VIDREC {
    RECPATH path;
    VIDREC_OPTIONS options{};
    AVFormatContext *format = nullptr;
    AVCodecContext  *videoCodec = nullptr;  // the YUV encoder; lanes hold the RGB ones
    AVCodecContext  *audioCodec = nullptr;
    AVStream        *videoStream = nullptr;
    AVStream        *audioStream = nullptr;
    AVFrame         *picture = nullptr;   // the YUV or BGRA encoder's frame
    AVFrame         *sound = nullptr;     // one encoder frame of samples
    AVPacket        *packet = nullptr;
    SwrContext      *resample = nullptr;
    AVAudioFifo     *pending = nullptr;   // converted samples not yet a whole encoder frame
    std::vector<uint8_t> converted;       // the resampler's output for one block
    std::vector<uint8_t> yuv;             // Y, U, V of every source pixel, 3 planes of width*height
    VIDLANES *lanes = nullptr;            // the lossless kind's encoders
    VIDGIF  *gif = nullptr;               // the GIF's frames until its palette is made
    std::vector<AVPacket *> done;         // a lane's packets on their way to the file
    AVRational laneTimeBase{0, 1};
    int64_t videoFrames = 0;
    int64_t audioSamples = 0;             // sent to the audio encoder, at its rate
    int32_t audioFrameSize = 0;
    int32_t primingSkip = 0;              // added to the sound's timestamps: see primingSkipOf
    int32_t threads = 0;
    bool    headerWritten = false;
    bool    finished = false;
    char    error[160] = "";
};

namespace {

void setError(VIDREC *video, const char *what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    if (code < 0) av_strerror(code, text, sizeof text);
    std::snprintf(video->error, sizeof video->error, "%s%s%s", what, code < 0 ? ": " : "", text);
}

void copyWhy(const char *text, char *why, int32_t whySize) {
    if (why && whySize > 0) std::snprintf(why, static_cast<size_t>(whySize), "%s", text);
}

bool writePacket(VIDREC *video, AVPacket *packet, AVRational from, AVStream *stream) {
    av_packet_rescale_ts(packet, from, stream->time_base);
    packet->stream_index = stream->index;
    const int code = av_interleaved_write_frame(video->format, packet);
    if (code < 0) { setError(video, "write failed", code); return false; }
    return true;
}

// Sends one frame (null: drain) and writes every packet the encoder gives back.
bool encode(VIDREC *video, AVCodecContext *codec, AVStream *stream, const AVFrame *frame) {
    int code = avcodec_send_frame(codec, frame);
    if (code < 0) { setError(video, "encoder refused a frame", code); return false; }
    for (;;) {
        code = avcodec_receive_packet(codec, video->packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) { setError(video, "encoder failed", code); return false; }
        if (!writePacket(video, video->packet, codec->time_base, stream)) return false;
    }
}

// Waits for the lane of frame `index` and writes the packets of its last
// frame; the frame to fill next, or null on a failure.
AVFrame *drainLane(VIDREC *video, int64_t index) {
    int result = 0;
    AVFrame *frame = VIDLANES_frameFor(video->lanes, index, &video->done, &result);
    if (!frame) setError(video, "encoder failed", result);
    bool ok = frame != nullptr;
    for (AVPacket *&packet : video->done) {
        ok = ok && writePacket(video, packet, video->laneTimeBase, video->videoStream);
        av_packet_free(&packet);
    }
    video->done.clear();
    return ok ? frame : nullptr;
}

AVCodecContext *videoContext(VIDREC *video, const AVCodec *encoder, int32_t sliceThreads) {
    const VIDREC_OPTIONS &o = video->options;
    AVCodecContext *c = avcodec_alloc_context3(encoder);
    if (!c) return nullptr;
    c->width = o.width * o.scale;
    c->height = o.height * o.scale;
    c->time_base = AVRational{1, o.fps};
    c->framerate = AVRational{o.fps, 1};
    c->sample_aspect_ratio = AVRational{1, 1};
    if (video->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (o.kind->picture == VIDKIND_LANES) {
        c->pix_fmt = AV_PIX_FMT_0RGB32;  // one 0x00RRGGBB word per pixel
        c->color_range = AVCOL_RANGE_JPEG;
        c->colorspace = AVCOL_SPC_RGB;
        c->gop_size = 1;                 // every frame a key frame: the lanes' frames are independent
        c->thread_count = sliceThreads;
        c->thread_type = FF_THREAD_SLICE;
    } else if (o.kind->picture == VIDKIND_BGRA) {
        c->pix_fmt = AV_PIX_FMT_BGRA;
    } else if (o.kind->picture == VIDKIND_PALETTE) {
        c->pix_fmt = AV_PIX_FMT_PAL8;
    } else {
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->color_range = AVCOL_RANGE_MPEG;
        c->colorspace = AVCOL_SPC_BT709;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_IEC61966_2_1;  // the show's pixels are sRGB values
        c->gop_size = 10 * o.fps;
        c->thread_count = video->threads;
    }
    const bool large = o.kind->largePixels > 0 && static_cast<int64_t>(c->width) * c->height > o.kind->largePixels;
    if (large) c->thread_count = std::min(c->thread_count, o.kind->largeThreads);
    if (!VIDKIND_apply(c, o.kind->videoOptions, video->error, sizeof video->error) ||
        (large && !VIDKIND_apply(c, o.kind->largeVideoOptions, video->error, sizeof video->error)))
        avcodec_free_context(&c);
    return c;
}

bool openVideo(VIDREC *video) {
    const AVCodec *encoder = avcodec_find_encoder_by_name(video->options.kind->video);
    if (!encoder) { setError(video, "no video encoder", 0); return false; }
    const AVCodecContext *described = nullptr;
    if (video->options.kind->picture == VIDKIND_LANES) {
        const int64_t laneBytes = kFfv1BytesPerPixel * video->options.width * video->options.scale *
                                  video->options.height * video->options.scale;
        int32_t count = static_cast<int32_t>(std::min<int64_t>(video->threads, kLaneBudget / laneBytes));
        if (count < 1) count = 1;
        AVCodecContext *codecs[kMaxThreads] = {};
        int code = 0;
        for (int32_t i = 0; i < count && code >= 0; ++i) {
            codecs[i] = videoContext(video, encoder, video->threads / count);
            code = codecs[i] ? avcodec_open2(codecs[i], encoder, nullptr) : AVERROR(EINVAL);
        }
        if (code >= 0) video->lanes = VIDLANES_new(codecs, count);
        else for (AVCodecContext *&c : codecs) avcodec_free_context(&c);
        if (code < 0 && !video->error[0]) setError(video, "cannot open the video encoder", code);
        if (code < 0) return false;
        if (!video->lanes) { setError(video, "out of memory", 0); return false; }
        described = VIDLANES_codec(video->lanes);
        video->laneTimeBase = described->time_base;
    } else {
        AVCodecContext *c = videoContext(video, encoder, 0);
        video->videoCodec = c;
        video->picture = av_frame_alloc();
        if (!c) return false;
        if (!video->picture) { setError(video, "out of memory", 0); return false; }
        const int code = avcodec_open2(c, encoder, nullptr);
        if (code < 0) { setError(video, "cannot open the video encoder", code); return false; }
        if (video->options.kind->picture == VIDKIND_PALETTE) {
            const VIDREC_OPTIONS &o = video->options;
            const std::string beside = RECPATH_folderOf(video->path.name);
            video->gif = VIDGIF_new(o.width, o.height, o.scale, o.fps, o.framePalettes,
                                    video->path.where == RECPATH_FILE ? beside.c_str() : nullptr, video->error,
                                    sizeof video->error);
            if (!video->gif) return false;
        }
        video->picture->format = c->pix_fmt;
        video->picture->width = c->width;
        video->picture->height = c->height;
        if (video->options.kind->picture != VIDKIND_PALETTE && av_frame_get_buffer(video->picture, 0) < 0) {
            setError(video, "out of memory", 0);
            return false;
        }
        if (video->options.kind->picture == VIDKIND_YUV)
            video->yuv.resize(static_cast<size_t>(video->options.width) * video->options.height * 3);
        described = c;
    }
    video->videoStream = avformat_new_stream(video->format, nullptr);
    if (!video->videoStream) { setError(video, "out of memory", 0); return false; }
    video->videoStream->time_base = described->time_base;
    video->videoStream->avg_frame_rate = described->framerate;
    video->videoStream->r_frame_rate = described->framerate;
    video->videoStream->sample_aspect_ratio = described->sample_aspect_ratio;
    const int code = avcodec_parameters_from_context(video->videoStream->codecpar, described);
    if (code < 0) { setError(video, "cannot describe the video stream", code); return false; }
    return true;
}

// The encoder's priming (Opus: 312 samples, 6.5 ms) comes before the first
// real sample, and the file must say so for that sample to play at time 0,
// with the first picture. MP4 states it in an edit list; Matroska keeps it as
// a codec delay, which a reader subtracts from every sound block's time. From
// libavformat 59.31 on (FFmpeg 6.0 and later) the muxer adds that delay to the
// blocks itself; before (FFmpeg 5.1) it writes the timestamps as given, so
// they must start after the priming. Neither the encoder nor the muxer
// reports which, hence the library's version, read when it runs.
int32_t primingSkipOf(const VIDKIND *kind, const AVCodecContext *codec) {
    const bool muxerShifts = kind->editListPriming || avformat_version() >= AV_VERSION_INT(59, 31, 100);
    return muxerShifts ? 0 : codec->initial_padding;
}

bool openAudio(VIDREC *video) {
    const VIDREC_OPTIONS &o = video->options;
    if (!o.kind->audio) return true;  // a preview: picture only
    const AVCodec *encoder = avcodec_find_encoder_by_name(o.kind->audio);
    AVCodecContext *c = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    if (!c) { setError(video, "no audio encoder", 0); return false; }
    video->audioCodec = c;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&c->ch_layout, &mono);
    c->sample_fmt = static_cast<AVSampleFormat>(o.kind->audioFormat);
    c->sample_rate = o.kind->audioRate > 0 ? o.kind->audioRate : o.sampleRate;
    c->time_base = AVRational{1, c->sample_rate};
    if (video->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (!VIDKIND_apply(c, o.kind->audioOptions, video->error, sizeof video->error)) return false;
    int code = avcodec_open2(c, encoder, nullptr);
    if (code < 0) { setError(video, "cannot open the audio encoder", code); return false; }
    video->audioFrameSize = c->frame_size > 0 ? c->frame_size : 4096;
    video->primingSkip = primingSkipOf(o.kind, c);
    video->audioStream = avformat_new_stream(video->format, nullptr);
    if (!video->audioStream) { setError(video, "out of memory", 0); return false; }
    video->audioStream->time_base = c->time_base;
    code = avcodec_parameters_from_context(video->audioStream->codecpar, c);
    if (code < 0) { setError(video, "cannot describe the audio stream", code); return false; }

    code = swr_alloc_set_opts2(&video->resample, &c->ch_layout, c->sample_fmt, c->sample_rate, &mono,
                               AV_SAMPLE_FMT_S16, o.sampleRate, 0, nullptr);
    if (code < 0 || swr_init(video->resample) < 0) { setError(video, "cannot convert the sound", code); return false; }
    video->pending = av_audio_fifo_alloc(c->sample_fmt, 1, video->audioFrameSize * 2);
    video->sound = av_frame_alloc();
    if (!video->pending || !video->sound) { setError(video, "out of memory", 0); return false; }
    return true;
}

// Sends whole encoder frames from the queue; with `last`, the rest as a short one.
bool sendAudio(VIDREC *video, bool last) {
    AVCodecContext *c = video->audioCodec;
    for (;;) {
        const int32_t queued = av_audio_fifo_size(video->pending);
        if (queued == 0 || (queued < video->audioFrameSize && !last)) return true;
        const int32_t count = queued < video->audioFrameSize ? queued : video->audioFrameSize;
        AVFrame *f = video->sound;
        av_frame_unref(f);
        f->format = c->sample_fmt;
        f->sample_rate = c->sample_rate;
        f->nb_samples = count;
        av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
        int code = av_frame_get_buffer(f, 0);
        if (code < 0) { setError(video, "out of memory", code); return false; }
        av_audio_fifo_read(video->pending, reinterpret_cast<void **>(f->data), count);
        f->pts = video->audioSamples + video->primingSkip;
        video->audioSamples += count;
        if (!encode(video, c, video->audioStream, f)) return false;
    }
}

// Converts samples (null: the resampler's tail) into the queue, through a
// buffer kept for the largest block seen, so that the steady run allocates
// nothing.
bool queueAudio(VIDREC *video, const int16_t *samples, int32_t count) {
    const int32_t room = swr_get_out_samples(video->resample, count);
    if (room < 0) { setError(video, "cannot convert the sound", room); return false; }
    if (room == 0) return true;
    const int32_t bytesPerSample = av_get_bytes_per_sample(video->audioCodec->sample_fmt);
    if (video->converted.size() < static_cast<size_t>(room) * bytesPerSample)
        video->converted.resize(static_cast<size_t>(room) * bytesPerSample);
    uint8_t *out[1] = {video->converted.data()};  // mono: one plane whether packed or planar
    const uint8_t *in[1] = {reinterpret_cast<const uint8_t *>(samples)};
    const int32_t made = swr_convert(video->resample, out, room, samples ? in : nullptr, samples ? count : 0);
    if (made < 0) { setError(video, "cannot convert the sound", made); return false; }
    if (made > 0 && av_audio_fifo_write(video->pending, reinterpret_cast<void **>(out), made) < made) {
        setError(video, "out of memory", 0);
        return false;
    }
    return true;
}

// One frame of the GIF, mapped to the clip's palette, to its encoder.
bool encodeGifFrame(void *context, AVFrame *frame) {
    VIDREC *video = static_cast<VIDREC *>(context);
    return encode(video, video->videoCodec, video->videoStream, frame);
}

}  // namespace

VIDREC *VIDREC_open(const char *path, const VIDREC_OPTIONS &options, char *why, int32_t whySize) {
    if (!path || !options.kind || options.width <= 0 || options.height <= 0 || options.scale < 1 || options.fps < 1 ||
        options.sampleRate < 1) {
        copyWhy("bad video options", why, whySize);
        return nullptr;
    }
    VIDREC *video = new (std::nothrow) VIDREC{};
    if (!video) { copyWhy("out of memory", why, whySize); return nullptr; }
    video->path = RECPATH_of(path);
    // A name is a file's name, whatever it holds ("12:30.mkv", "pipe:1.mkv"):
    // FFmpeg's file protocol takes everything after "file:" as the path.
    // Standard output is FFmpeg's pipe 1, named here, never by the user.
    // A FIFO or a pipe goes through FFmpeg's pipe protocol on a non-blocking
    // descriptor, whose writes give up once a stop's grace is over.
    std::string url = video->path.where == RECPATH_STDOUT ? "pipe:1" : "file:" + RECPATH_target(video->path);
#ifndef _WIN32
    const bool fifo = RECPATH_isFifo(video->path);
#else
    const bool fifo = false;
#endif
    video->options = options;
    video->threads = CORES_usable(kMaxThreads);
    av_log_set_level(AV_LOG_QUIET);  // the reason comes back in the one line the recorder prints
    bool ok = avformat_alloc_output_context2(&video->format, nullptr, options.kind->muxer, nullptr) >= 0 && video->format;
    if (!ok) setError(video, "cannot make the container", 0);
    // No random segment and track IDs, no library versions: two runs with
    // the same options write the same bytes.
    if (ok) video->format->flags |= AVFMT_FLAG_BITEXACT;
    if (ok) video->format->url = av_strdup(url.c_str());  // the mp4 muxer reopens it to move its index
    video->packet = av_packet_alloc();
    if (ok && !video->packet) { setError(video, "out of memory", 0); ok = false; }
    ok = ok && openVideo(video) && openAudio(video);
    if (ok) {
        if (video->path.where == RECPATH_FILE) video->path.held = RECPATH_hold(video->path.temp.c_str());
#ifndef _WIN32
        if (fifo && RECPATH_openInPlace(&video->path) >= 0) url = "pipe:" + std::to_string(video->path.fd);
#endif
        const AVIOInterruptCB stop{[](void *) { return RECSTOP_overdue() ? 1 : 0; }, nullptr};
        const int code = fifo && video->path.fd < 0
                             ? AVERROR(errno)
                             : avio_open2(&video->format->pb, url.c_str(), AVIO_FLAG_WRITE, fifo ? &stop : nullptr, nullptr);
        RECPATH_made(video->path.held, -1);
        if (code < 0) { setError(video, ("cannot create " + video->path.name).c_str(), code); ok = false; }
    }
    if (ok) {
        AVDictionary *muxing = nullptr;
        for (const VIDKIND_OPTION *o = options.kind->muxOptions; o->key; ++o) av_dict_set(&muxing, o->key, o->value, 0);
        const int code = avformat_write_header(video->format, &muxing);
        av_dict_free(&muxing);
        if (code < 0) { setError(video, "cannot write the header", code); ok = false; }
        video->headerWritten = ok;
    }
    if (!ok) {
        copyWhy(video->error, why, whySize);
        VIDREC_delete(&video);
    }
    return video;
}

void VIDREC_delete(VIDREC **video) {
    if (!video || !*video) return;
    VIDREC *v = *video;
    VIDLANES_delete(&v->lanes);
    VIDGIF_delete(&v->gif);
    for (AVPacket *&packet : v->done) av_packet_free(&packet);
    if (v->format && v->format->pb) avio_closep(&v->format->pb);
    RECPATH_closeInPlace(&v->path);
    if (!v->finished) RECPATH_discard(&v->path);
    avformat_free_context(v->format);
    avcodec_free_context(&v->videoCodec);
    avcodec_free_context(&v->audioCodec);
    av_frame_free(&v->picture);
    av_frame_free(&v->sound);
    av_packet_free(&v->packet);
    swr_free(&v->resample);
    if (v->pending) av_audio_fifo_free(v->pending);
    delete v;
    *video = nullptr;
}

bool VIDREC_addFrame(VIDREC *video, const uint8_t *bits) {
    if (!video || !bits || !video->headerWritten || video->finished) return false;
    const VIDREC_OPTIONS &o = video->options;
    if (video->gif) {
        if (!VIDGIF_addFrame(video->gif, bits)) { setError(video, VIDGIF_error(video->gif), 0); return false; }
        ++video->videoFrames;
        return true;
    }
    if (!video->lanes) {
        AVFrame *f = video->picture;
        const int code = av_frame_make_writable(f);
        if (code < 0) { setError(video, "out of memory", code); return false; }
        const VIDPIX_PLANES planes{{f->data[0], f->data[1], f->data[2]}, {f->linesize[0], f->linesize[1], f->linesize[2]}};
        if (o.kind->picture == VIDKIND_BGRA) VIDPIX_toRgb(bits, o.width, o.height, o.scale, 0xFF000000u, planes);
        else VIDPIX_toYuv(bits, o.width, o.height, o.scale, video->yuv.data(), planes);
        f->pts = video->videoFrames++;
        return encode(video, video->videoCodec, video->videoStream, f);
    }
    // The slot filled VIDLANES_slots * count frames ago: its packets go first.
    AVFrame *f = drainLane(video, video->videoFrames);
    if (!f) return false;
    const VIDPIX_PLANES planes{{f->data[0], nullptr, nullptr}, {f->linesize[0], 0, 0}};
    VIDPIX_toRgb(bits, o.width, o.height, o.scale, 0, planes);
    VIDLANES_encode(video->lanes, video->videoFrames++);
    return true;
}

bool VIDREC_addSamples(VIDREC *video, const int16_t *samples, int32_t count) {
    if (!video || (!samples && count > 0) || count < 0 || !video->headerWritten || video->finished) return false;
    if (count == 0 || !video->audioCodec) return true;  // a preview has no sound
    return queueAudio(video, samples, count) && sendAudio(video, false);
}

bool VIDREC_finish(VIDREC *video) {
    if (!video || !video->headerWritten || video->finished) return false;
    bool ok = true;
    // The frames still in the lanes, oldest first.
    const int64_t inFlight = static_cast<int64_t>(VIDLANES_count(video->lanes)) * VIDLANES_slots;
    for (int64_t i = 0; i < inFlight && ok; ++i) ok = drainLane(video, video->videoFrames + i) != nullptr;
    if (video->gif && !VIDGIF_replay(video->gif, encodeGifFrame, video)) {
        if (!video->error[0]) setError(video, VIDGIF_error(video->gif), 0);
        ok = false;
    }
    if (ok && video->audioCodec)
        ok = queueAudio(video, nullptr, 0) && sendAudio(video, true) &&
             encode(video, video->audioCodec, video->audioStream, nullptr);
    if (ok && video->videoCodec) ok = encode(video, video->videoCodec, video->videoStream, nullptr);
    if (ok) {
        const int code = av_write_trailer(video->format);
        if (code < 0) { setError(video, "cannot write the end of the file", code); ok = false; }
    }
    if (ok) {
        avio_flush(video->format->pb);
        const int code = video->format->pb->error;
        if (code < 0) { setError(video, "write failed", code); ok = false; }
    }
    if (ok) {
        const int code = avio_closep(&video->format->pb);
        if (code < 0) { setError(video, "write failed", code); ok = false; }
    }
    if (ok && !RECPATH_commit(&video->path)) {
        setError(video, ("cannot rename " + video->path.temp).c_str(), AVERROR(errno));
        ok = false;
    }
    video->finished = ok;
    return ok;
}

const char *VIDREC_error(const VIDREC *video) { return video ? video->error : ""; }
