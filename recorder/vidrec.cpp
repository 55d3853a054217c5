// vidrec.cpp -- FFmpeg encoders and muxer behind the recorder's --video.
//
// H.264 and VP9 thread inside their encoders. FFV1 keeps every frame a key
// frame, so its frames are independent: several encoders of identical
// settings take frames in turn on threads of their own ("lanes"), and their
// packets are written in frame order.
#include "recorder/vidrec.h"

#include "recorder/outfile.h"

#include "platform/bitmap.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Threads of the video encoder (or FFV1 lanes). Measured on 15 cores: four
// lanes encode FFV1 faster than eight (whose encoders no longer share the
// caches well), and each H.264 or VP9 thread past four holds ~15 MB more
// for little speed.
constexpr int32_t kMaxThreads = 4;

// One FFV1 encoder with its own frame, packets and thread.
struct Lane {
    AVCodecContext *codec = nullptr;
    AVFrame *frame = nullptr;
    std::vector<AVPacket *> packets;  // the encoded frame, not yet written
    bool     queued = false;          // a frame was handed over and not yet taken
    bool     busy = false;            // a frame is queued or in encoding
    int      result = 0;              // last encoding's error code
    std::thread worker;
};

}  // namespace

struct VIDREC {
    std::string path;
    std::string temp;
    VIDREC_OPTIONS options{};
    AVFormatContext *format = nullptr;
    AVCodecContext  *videoCodec = nullptr;  // the YUV encoder; lanes hold the RGB ones
    AVCodecContext  *audioCodec = nullptr;
    AVStream        *videoStream = nullptr;
    AVStream        *audioStream = nullptr;
    AVFrame         *picture = nullptr;   // the YUV encoder's frame
    AVFrame         *sound = nullptr;     // one encoder frame of samples
    AVPacket        *packet = nullptr;
    SwrContext      *resample = nullptr;
    AVAudioFifo     *pending = nullptr;   // converted samples not yet a whole encoder frame
    std::vector<uint8_t> converted;       // the resampler's output for one block
    std::vector<uint8_t> yuv;             // Y, U, V of every source pixel, 3 planes of width*height
    std::vector<Lane> lanes;
    std::mutex lock;
    std::condition_variable changed;
    bool    stopping = false;
    AVRational laneTimeBase{0, 1};
    int64_t videoFrames = 0;
    int64_t audioSamples = 0;             // sent to the audio encoder, at its rate
    int32_t audioFrameSize = 0;
    int32_t threads = 0;
    bool    headerWritten = false;
    bool    finished = false;
    char    error[160] = "";
};

namespace {

struct Codecs {
    const char *muxer;
    const char *video;
    const char *audio;
};

Codecs codecsOf(int32_t kind) {
    switch (kind) {
    case VIDREC_MP4:  return {"mp4", "libx264", "aac"};
    case VIDREC_MKV:  return {"matroska", "ffv1", "flac"};
    case VIDREC_WEBM: return {"webm", "libvpx-vp9", "libopus"};
    default:          return {nullptr, nullptr, nullptr};
    }
}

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

// A lane's thread: encodes its frame whenever one is handed over.
void runLane(VIDREC *video, Lane *lane) {
    std::unique_lock<std::mutex> hold(video->lock);
    for (;;) {
        video->changed.wait(hold, [&] { return video->stopping || lane->queued; });
        if (!lane->queued) return;
        lane->queued = false;
        hold.unlock();
        int code = avcodec_send_frame(lane->codec, lane->frame);
        std::vector<AVPacket *> packets;
        while (code >= 0) {
            AVPacket *packet = av_packet_alloc();
            if (!packet) { code = AVERROR(ENOMEM); break; }
            code = avcodec_receive_packet(lane->codec, packet);
            if (code < 0) { av_packet_free(&packet); break; }
            packets.push_back(packet);
        }
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) code = 0;
        hold.lock();
        lane->packets = std::move(packets);
        lane->result = code;
        lane->busy = false;
        video->changed.notify_all();
    }
}

// Waits for the lane's frame and writes its packets.
bool drainLane(VIDREC *video, Lane *lane) {
    std::vector<AVPacket *> packets;
    int result = 0;
    {
        std::unique_lock<std::mutex> hold(video->lock);
        video->changed.wait(hold, [lane] { return !lane->busy; });
        packets = std::move(lane->packets);
        lane->packets.clear();
        result = lane->result;
        lane->result = 0;
    }
    bool ok = result >= 0;
    if (!ok) setError(video, "encoder failed", result);
    for (AVPacket *&packet : packets) {
        ok = ok && writePacket(video, packet, video->laneTimeBase, video->videoStream);
        av_packet_free(&packet);
    }
    return ok;
}

AVCodecContext *videoContext(VIDREC *video, const AVCodec *encoder) {
    const VIDREC_OPTIONS &o = video->options;
    AVCodecContext *c = avcodec_alloc_context3(encoder);
    if (!c) return nullptr;
    c->width = o.width * o.scale;
    c->height = o.height * o.scale;
    c->time_base = AVRational{1, o.fps};
    c->framerate = AVRational{o.fps, 1};
    c->sample_aspect_ratio = AVRational{1, 1};
    if (video->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (o.kind == VIDREC_MKV) {
        c->pix_fmt = AV_PIX_FMT_0RGB32;  // one 0x00RRGGBB word per pixel
        c->color_range = AVCOL_RANGE_JPEG;
        c->colorspace = AVCOL_SPC_RGB;
        c->gop_size = 1;                 // every frame a key frame: the lanes' frames are independent
        c->thread_count = 1;
        av_opt_set(c->priv_data, "level", "3", 0);
        c->slices = 4;                   // a decoder may take them on threads of its own
        av_opt_set(c->priv_data, "slicecrc", "1", 0);
        return c;
    }
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_IEC61966_2_1;  // the show's pixels are sRGB values
    c->gop_size = 10 * o.fps;
    c->thread_count = video->threads;
    if (o.kind == VIDREC_MP4) {
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        av_opt_set(c->priv_data, "crf", "18", 0);
        av_opt_set(c->priv_data, "profile", "high", 0);
        // With four frame threads x264 gives its look-ahead one thread, which
        // then bounds the speed at this size; three keep up. A look-ahead of
        // 4 frames and 2 B-frames (instead of 10 and 3) keep 30 MB fewer
        // 1024x1024 pictures in memory for the same file size here, so that
        // an hour's recording, index included, stays under 200 MB.
        av_opt_set(c->priv_data, "x264-params", "lookahead-threads=3:rc-lookahead=4:bframes=2", 0);
    } else {
        c->bit_rate = 0;  // constant quality
        av_opt_set(c->priv_data, "crf", "24", 0);
        av_opt_set(c->priv_data, "deadline", "realtime", 0);
        av_opt_set(c->priv_data, "cpu-used", "8", 0);
        av_opt_set(c->priv_data, "row-mt", "1", 0);
        av_opt_set(c->priv_data, "lag-in-frames", "0", 0);  // no look-ahead queue: a third less memory
    }
    return c;
}

bool openVideo(VIDREC *video, const Codecs &codecs) {
    const AVCodec *encoder = avcodec_find_encoder_by_name(codecs.video);
    if (!encoder) { setError(video, "no video encoder", 0); return false; }
    const AVCodecContext *described = nullptr;
    if (video->options.kind == VIDREC_MKV) {
        video->lanes = std::vector<Lane>(static_cast<size_t>(video->threads));
        for (Lane &lane : video->lanes) {
            lane.codec = videoContext(video, encoder);
            lane.frame = av_frame_alloc();
            if (!lane.codec || !lane.frame) { setError(video, "out of memory", 0); return false; }
            const int code = avcodec_open2(lane.codec, encoder, nullptr);
            if (code < 0) { setError(video, "cannot open the video encoder", code); return false; }
            lane.frame->format = lane.codec->pix_fmt;
            lane.frame->width = lane.codec->width;
            lane.frame->height = lane.codec->height;
            if (av_frame_get_buffer(lane.frame, 0) < 0) { setError(video, "out of memory", 0); return false; }
        }
        described = video->lanes[0].codec;
        video->laneTimeBase = described->time_base;
    } else {
        AVCodecContext *c = videoContext(video, encoder);
        video->videoCodec = c;
        video->picture = av_frame_alloc();
        if (!c || !video->picture) { setError(video, "out of memory", 0); return false; }
        const int code = avcodec_open2(c, encoder, nullptr);
        if (code < 0) { setError(video, "cannot open the video encoder", code); return false; }
        video->picture->format = c->pix_fmt;
        video->picture->width = c->width;
        video->picture->height = c->height;
        if (av_frame_get_buffer(video->picture, 0) < 0) { setError(video, "out of memory", 0); return false; }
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
    for (Lane &lane : video->lanes) lane.worker = std::thread(runLane, video, &lane);
    return true;
}

bool openAudio(VIDREC *video, const Codecs &codecs) {
    const VIDREC_OPTIONS &o = video->options;
    const AVCodec *encoder = avcodec_find_encoder_by_name(codecs.audio);
    AVCodecContext *c = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    if (!c) { setError(video, "no audio encoder", 0); return false; }
    video->audioCodec = c;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&c->ch_layout, &mono);
    switch (o.kind) {
    case VIDREC_MP4:  c->sample_fmt = AV_SAMPLE_FMT_FLTP; c->sample_rate = o.sampleRate; c->bit_rate = 192000; break;
    case VIDREC_WEBM: c->sample_fmt = AV_SAMPLE_FMT_S16;  c->sample_rate = 48000;        c->bit_rate = 128000; break;
    default:          c->sample_fmt = AV_SAMPLE_FMT_S16;  c->sample_rate = o.sampleRate; break;
    }
    c->time_base = AVRational{1, c->sample_rate};
    if (video->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The default "twoloop" search of the AAC encoder costs about half the
    // main thread's time; at 192 kbit/s the fast coder sounds the same.
    if (o.kind == VIDREC_MP4) av_opt_set(c->priv_data, "aac_coder", "fast", 0);
    int code = avcodec_open2(c, encoder, nullptr);
    if (code < 0) { setError(video, "cannot open the audio encoder", code); return false; }
    video->audioFrameSize = c->frame_size > 0 ? c->frame_size : 4096;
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
        // Matroska keeps the encoder's priming (Opus: 6.5 ms) as a codec
        // delay subtracted from every sound timestamp on reading; starting the
        // count after it makes the first real sample play at time 0, with the
        // first picture. MP4 states the priming in an edit list instead.
        f->pts = video->audioSamples + (video->options.kind == VIDREC_MP4 ? 0 : c->initial_padding);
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

// 0x00RRGGBB words at the output size, every source pixel a scale x scale
// block.
void fillRgb(const VIDREC *video, const uint8_t *bits, AVFrame *f) {
    const int32_t width = video->options.width, height = video->options.height, scale = video->options.scale;
    const int32_t outWidth = width * scale;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *source = BITMAP_row(bits, width, height, y);
        uint8_t *first = f->data[0] + static_cast<ptrdiff_t>(y) * scale * f->linesize[0];
        uint32_t *out = reinterpret_cast<uint32_t *>(first);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = BITMAP_pixel(source, x);
            for (int32_t k = 0; k < scale; ++k) out[x * scale + k] = pixel;
        }
        for (int32_t copy = 1; copy < scale; ++copy)
            std::memcpy(first + copy * f->linesize[0], first, static_cast<size_t>(outWidth) * 4);
    }
}

// BT.709 limited-range Y, Cb, Cr in 16.16 fixed point, rounded.
uint8_t lumaOf(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>((11966 * r + 40254 * g + 4064 * b + (16 << 16) + 32768) >> 16);
}
uint8_t blueOf(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>((-6596 * r - 22189 * g + 28785 * b + (128 << 16) + 32768) >> 16);
}
uint8_t redOf(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>((28785 * r - 26145 * g - 2640 * b + (128 << 16) + 32768) >> 16);
}

// Each byte of `row` repeated `scale` times.
void widen(uint8_t *out, const uint8_t *row, int32_t count, int32_t scale) {
    switch (scale) {
    case 1: std::memcpy(out, row, static_cast<size_t>(count)); return;
    case 2:
        for (int32_t x = 0; x < count; ++x) { const uint16_t v = static_cast<uint16_t>(row[x] * 0x0101u); std::memcpy(out + 2 * x, &v, 2); }
        return;
    case 4:
        for (int32_t x = 0; x < count; ++x) { const uint32_t v = row[x] * 0x01010101u; std::memcpy(out + 4 * x, &v, 4); }
        return;
    case 8:
        for (int32_t x = 0; x < count; ++x) { const uint64_t v = row[x] * 0x0101010101010101ull; std::memcpy(out + 8 * x, &v, 8); }
        return;
    default:
        for (int32_t x = 0; x < count; ++x)
            for (int32_t k = 0; k < scale; ++k) out[x * scale + k] = row[x];
    }
}

// yuv420p at the output size. Colours are converted once per source pixel;
// a chroma sample is the mean of the four output pixels it covers, which is
// the pixel's own chroma whenever the scale is even.
void fillYuv(VIDREC *video, const uint8_t *bits, AVFrame *f) {
    const int32_t width = video->options.width, height = video->options.height, scale = video->options.scale;
    const size_t plane = static_cast<size_t>(width) * height;
    uint8_t *Y = video->yuv.data(), *U = Y + plane, *V = U + plane;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *source = BITMAP_row(bits, width, height, y);
        const size_t at = static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t b = source[x * 3], g = source[x * 3 + 1], r = source[x * 3 + 2];
            Y[at + x] = lumaOf(r, g, b);
            U[at + x] = blueOf(r, g, b);
            V[at + x] = redOf(r, g, b);
        }
    }
    const int32_t outWidth = width * scale, outHeight = height * scale;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t *first = f->data[0] + static_cast<ptrdiff_t>(y) * scale * f->linesize[0];
        widen(first, Y + static_cast<size_t>(y) * width, width, scale);
        for (int32_t copy = 1; copy < scale; ++copy)
            std::memcpy(first + copy * f->linesize[0], first, static_cast<size_t>(outWidth));
    }
    if (scale % 2 == 0) {
        const int32_t half = scale / 2;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t p = 1; p <= 2; ++p) {
                uint8_t *first = f->data[p] + static_cast<ptrdiff_t>(y) * half * f->linesize[p];
                widen(first, (p == 1 ? U : V) + static_cast<size_t>(y) * width, width, half);
                for (int32_t copy = 1; copy < half; ++copy)
                    std::memcpy(first + copy * f->linesize[p], first, static_cast<size_t>(outWidth / 2));
            }
        return;
    }
    const int32_t chromaWidth = (outWidth + 1) / 2, chromaHeight = (outHeight + 1) / 2;
    for (int32_t cy = 0; cy < chromaHeight; ++cy) {
        const int32_t y0 = 2 * cy / scale, y1 = (2 * cy + 1 < outHeight ? 2 * cy + 1 : 2 * cy) / scale;
        uint8_t *u = f->data[1] + static_cast<ptrdiff_t>(cy) * f->linesize[1];
        uint8_t *v = f->data[2] + static_cast<ptrdiff_t>(cy) * f->linesize[2];
        for (int32_t cx = 0; cx < chromaWidth; ++cx) {
            const int32_t x0 = 2 * cx / scale, x1 = (2 * cx + 1 < outWidth ? 2 * cx + 1 : 2 * cx) / scale;
            const size_t a = static_cast<size_t>(y0) * width, c = static_cast<size_t>(y1) * width;
            u[cx] = static_cast<uint8_t>((U[a + x0] + U[a + x1] + U[c + x0] + U[c + x1] + 2) >> 2);
            v[cx] = static_cast<uint8_t>((V[a + x0] + V[a + x1] + V[c + x0] + V[c + x1] + 2) >> 2);
        }
    }
}

void stopLanes(VIDREC *video) {
    {
        std::lock_guard<std::mutex> hold(video->lock);
        video->stopping = true;
    }
    video->changed.notify_all();
    for (Lane &lane : video->lanes)
        if (lane.worker.joinable()) lane.worker.join();
}

}  // namespace

VIDREC_KIND VIDREC_kindOf(const char *path) {
    if (!path) return VIDREC_UNKNOWN;
    const char *dot = std::strrchr(path, '.');
    const char *slash = std::strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    if (!dot || dot <= name) return VIDREC_UNKNOWN;  // no extension, or only a hidden file's name
    std::string extension;
    for (const char *p = dot + 1; *p; ++p) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (extension == "mp4") return VIDREC_MP4;
    if (extension == "mkv") return VIDREC_MKV;
    if (extension == "webm") return VIDREC_WEBM;
    return VIDREC_UNKNOWN;
}

int32_t VIDREC_defaultScale(int32_t kind) { return kind == VIDREC_MKV ? 1 : 4; }

bool VIDREC_available(int32_t kind, char *why, int32_t whySize) {
    const Codecs codecs = codecsOf(kind);
    if (!codecs.muxer) { copyWhy("unknown kind of video file", why, whySize); return false; }
    const char *names[2] = {codecs.video, codecs.audio};
    for (const char *name : names) {
        if (!avcodec_find_encoder_by_name(name)) {
            if (why && whySize > 0)
                std::snprintf(why, static_cast<size_t>(whySize), "the installed FFmpeg libraries have no %s encoder", name);
            return false;
        }
    }
    if (!av_guess_format(codecs.muxer, nullptr, nullptr)) {
        if (why && whySize > 0)
            std::snprintf(why, static_cast<size_t>(whySize), "the installed FFmpeg libraries cannot write %s", codecs.muxer);
        return false;
    }
    return true;
}

VIDREC *VIDREC_open(const char *path, const VIDREC_OPTIONS &options, char *why, int32_t whySize) {
    const Codecs codecs = codecsOf(options.kind);
    if (!path || !codecs.muxer || options.width <= 0 || options.height <= 0 || options.scale < 1 || options.fps < 1 ||
        options.sampleRate < 1) {
        copyWhy("bad video options", why, whySize);
        return nullptr;
    }
    VIDREC *video = new (std::nothrow) VIDREC{};
    if (!video) { copyWhy("out of memory", why, whySize); return nullptr; }
    video->path = path;
    video->temp = video->path + ".part";
    video->options = options;
    const unsigned cores = std::thread::hardware_concurrency();
    video->threads = static_cast<int32_t>(cores == 0 ? 1 : cores > kMaxThreads ? kMaxThreads : cores);
    av_log_set_level(AV_LOG_QUIET);  // the reason comes back in the one line the recorder prints
    bool ok = avformat_alloc_output_context2(&video->format, nullptr, codecs.muxer, nullptr) >= 0 && video->format;
    if (!ok) setError(video, "cannot make the container", 0);
    if (ok) video->format->url = av_strdup(video->temp.c_str());  // the mp4 muxer reopens it to move its index
    video->packet = av_packet_alloc();
    if (ok && !video->packet) { setError(video, "out of memory", 0); ok = false; }
    ok = ok && openVideo(video, codecs) && openAudio(video, codecs);
    if (ok) {
        const int code = avio_open(&video->format->pb, video->temp.c_str(), AVIO_FLAG_WRITE);
        if (code < 0) { setError(video, ("cannot create " + video->temp).c_str(), code); ok = false; }
    }
    if (ok) {
        AVDictionary *muxing = nullptr;
        if (options.kind == VIDREC_MP4) av_dict_set(&muxing, "movflags", "+faststart", 0);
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
    stopLanes(v);
    for (Lane &lane : v->lanes) {
        for (AVPacket *&packet : lane.packets) av_packet_free(&packet);
        avcodec_free_context(&lane.codec);
        av_frame_free(&lane.frame);
    }
    if (v->format && v->format->pb) avio_closep(&v->format->pb);
    if (!v->finished && !v->temp.empty()) std::remove(v->temp.c_str());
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
    if (video->lanes.empty()) {
        AVFrame *f = video->picture;
        const int code = av_frame_make_writable(f);
        if (code < 0) { setError(video, "out of memory", code); return false; }
        fillYuv(video, bits, f);
        f->pts = video->videoFrames++;
        return encode(video, video->videoCodec, video->videoStream, f);
    }
    // The lane last used lanes.size() frames ago: its packets go first.
    Lane &lane = video->lanes[static_cast<size_t>(video->videoFrames % static_cast<int64_t>(video->lanes.size()))];
    if (!drainLane(video, &lane)) return false;
    const int code = av_frame_make_writable(lane.frame);
    if (code < 0) { setError(video, "out of memory", code); return false; }
    fillRgb(video, bits, lane.frame);
    {
        std::lock_guard<std::mutex> hold(video->lock);
        lane.frame->pts = video->videoFrames++;
        lane.queued = true;
        lane.busy = true;
    }
    video->changed.notify_all();
    return true;
}

bool VIDREC_addSamples(VIDREC *video, const int16_t *samples, int32_t count) {
    if (!video || (!samples && count > 0) || count < 0 || !video->headerWritten || video->finished) return false;
    if (count == 0) return true;
    return queueAudio(video, samples, count) && sendAudio(video, false);
}

bool VIDREC_finish(VIDREC *video) {
    if (!video || !video->headerWritten || video->finished) return false;
    bool ok = true;
    // The lanes in the order of their frames, oldest first.
    const int64_t count = static_cast<int64_t>(video->lanes.size());
    for (int64_t i = 0; i < count && ok; ++i)
        ok = drainLane(video, &video->lanes[static_cast<size_t>((video->videoFrames + i) % count)]);
    ok = ok && queueAudio(video, nullptr, 0) && sendAudio(video, true) &&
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
    if (ok && !OUTFILE_rename(video->temp.c_str(), video->path.c_str())) {
        setError(video, ("cannot rename " + video->temp).c_str(), AVERROR(errno));
        ok = false;
    }
    video->finished = ok;
    return ok;
}

const char *VIDREC_error(const VIDREC *video) { return video ? video->error : ""; }
