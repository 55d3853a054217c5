// vidgif.cpp -- two passes over the clip through libavfilter: palettegen as
// the frames come (for the clip, or one palette a frame), paletteuse (no
// dithering: the show's flat colours stay flat) when they are read back.
#include "recorder/vidgif.h"

#include "recorder/recpath.h"
#include "recorder/vidpix.h"

#include "platform/bitmap.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// Holds one GIF between its two passes. Each added bitmap goes both to the spill file and into the
// count graph; the replay closes that graph, takes its palette, and runs the spilled bitmaps
// through a second graph that lives only during that call. The struct owns the file, the frames
// and the graph, and VIDGIF_delete frees them.
struct VIDGIF {
    int32_t width, height, scale, fps;
    bool    framePalettes;
    std::vector<AVFrame *> palettes;  // with framePalettes: palettegen's, one a frame, in order
    FILE   *spill;               // the bitmaps so far, in order, unlinked
    std::string spillFolder;     // where spill is, for the line of a failure
    // Serves as the next frame's pts while adding and as the number of bitmaps to read back in the
    // replay.
    int64_t frames;
    AVFilterGraph   *count;      // buffer -> palettegen -> buffersink
    // Both contexts belong to the count graph and go when it is freed.
    AVFilterContext *countIn, *countOut;
    AVFrame *source;             // one bitmap as bgr24, top row first
    AVFrame *mapped;             // paletteuse's frame at the recorded size
    AVFrame *out;                // the same at the output size
    // Its size, width * height * 3, is also the length of each write to and read from the spill
    // file.
    std::vector<uint8_t> bits;   // one bitmap read back
    char error[320];
};

namespace {

// Copies the text, cut to the size of the field, so callers may pass the c_str() of a temporary
// string.
void setError(VIDGIF *gif, const char *what) { std::snprintf(gif->error, sizeof gif->error, "%s", what); }

// Returns null both for an unknown filter name and for refused arguments. The graph owns the new
// filter, so callers can check several results together and free nothing but the graph.
AVFilterContext *addFilter(AVFilterGraph *graph, const char *name, const char *label, const char *args) {
    AVFilterContext *filter = nullptr;
    const AVFilter *kind = avfilter_get_by_name(name);
    if (!kind || avfilter_graph_create_filter(&filter, kind, label, args, nullptr, graph) < 0) return nullptr;
    return filter;
}

// A buffer source of the recorded bitmaps.
AVFilterContext *bitmapSource(VIDGIF *gif, AVFilterGraph *graph) {
    char args[128];
    // With fps 30 the time base is 1/30, so a bitmap with pts 45 is shown at 1.5 seconds. Both
    // graphs use this source, so a frame has the same time in each pass.
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/%d:pixel_aspect=1/1",
                  static_cast<int>(gif->width), static_cast<int>(gif->height), static_cast<int>(AV_PIX_FMT_BGR24),
                  static_cast<int>(gif->fps));
    return addFilter(graph, "buffer", "in", args);
}

// The bitmap (bottom-up) into the source frame (top-down), then to `into`.
bool push(VIDGIF *gif, AVFilterContext *into, const uint8_t *bits, int64_t pts) {
    AVFrame *f = gif->source;
    // The graph may still hold a reference to the previous bitmap's buffer; this gives the frame a
    // buffer of its own before the rows are overwritten.
    if (av_frame_make_writable(f) < 0) return false;
    const size_t row = static_cast<size_t>(gif->width) * 3;
    // Rows are copied one at a time because FFmpeg may pad its lines, making linesize larger than
    // the row, and because the order of rows is reversed.
    for (int32_t y = 0; y < gif->height; ++y)
        std::memcpy(f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0], BITMAP_row(bits, gif->width, gif->height, y), row);
    f->pts = pts;
    // KEEP_REF leaves the source frame with us, so the same frame serves for the next bitmap.
    return av_buffersrc_add_frame_flags(into, f, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0;
}

// paletteuse's frames scaled up and handed to `take`, until the graph wants more.
bool drain(VIDGIF *gif, AVFilterContext *sink, bool (*take)(void *, AVFrame *), void *context) {
    for (;;) {
        const int code = av_buffersink_get_frame(sink, gif->mapped);
        // EAGAIN means the graph needs more input, EOF that it has given its last frame; neither
        // is a failure.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) { setError(gif, "cannot map the frames to the palette"); return false; }
        AVFrame *o = gif->out;
        if (!av_frame_is_writable(o)) {  // the encoder keeps the last frame to compare with
            // Dropping the reference leaves the old pixels to whoever still holds them. It also
            // resets the frame's fields, so format and size are set again before a new buffer is
            // allocated.
            av_frame_unref(o);
            o->format = AV_PIX_FMT_PAL8;
            o->width = gif->width * gif->scale;
            o->height = gif->height * gif->scale;
            if (av_frame_get_buffer(o, 0) < 0) { setError(gif, "out of memory"); return false; }
        }
        const VIDPIX_PLANES planes{{o->data[0], nullptr, nullptr}, {o->linesize[0], 0, 0}};
        VIDPIX_toBlocks(gif->mapped->data[0], gif->mapped->linesize[0], gif->width, gif->height, gif->scale, planes);
        // Scaling repeats indices, not colours, so the palette goes along unchanged. It is copied
        // for every frame because frames may have different palettes and the output buffer may be
        // new.
        std::memcpy(o->data[1], gif->mapped->data[1], AVPALETTE_SIZE);
        o->pts = gif->mapped->pts;
        av_frame_unref(gif->mapped);
        if (!take(context, o)) return false;
    }
}

}  // namespace

VIDGIF *VIDGIF_new(int32_t width, int32_t height, int32_t scale, int32_t fps, bool framePalettes, const char *beside,
                   char *why,
                   int32_t whySize) {
    // The braces zero every pointer, so VIDGIF_delete can clean up an object at whatever step the
    // setup stopped.
    VIDGIF *gif = width > 0 && height > 0 && scale > 0 && fps > 0 ? new (std::nothrow) VIDGIF{} : nullptr;
    const char *problem = gif ? nullptr : "bad GIF options or out of memory";
    if (gif) {
        gif->width = width;
        gif->height = height;
        gif->scale = scale;
        gif->fps = fps;
        gif->framePalettes = framePalettes;
        gif->spill = RECPATH_scratch(beside, &gif->spillFolder);
        if (!gif->spill) {
            setError(gif, ("cannot make the GIF's frames' file in " + gif->spillFolder + ": " + std::strerror(errno)).c_str());
            problem = gif->error;
        }
        // These run even when the spill file could not be made; the test below then keeps the
        // first problem as the reason.
        gif->source = av_frame_alloc();
        gif->mapped = av_frame_alloc();
        gif->out = av_frame_alloc();
        gif->count = avfilter_graph_alloc();
        if (!problem && (!gif->source || !gif->mapped || !gif->out || !gif->count)) problem = "out of memory";
    }
    if (!problem) {
        AVFrame *f = gif->source;
        f->format = AV_PIX_FMT_BGR24;
        f->width = width;
        f->height = height;
        AVFrame *o = gif->out;
        o->format = AV_PIX_FMT_PAL8;
        o->width = width * scale;
        o->height = height * scale;
        gif->bits.resize(static_cast<size_t>(width) * height * 3);
        if (av_frame_get_buffer(f, 0) < 0 || av_frame_get_buffer(o, 0) < 0) problem = "out of memory";
    }
    if (!problem) {
        gif->countIn = bitmapSource(gif, gif->count);
        // With "single" palettegen gives a palette for each frame; with "full" it gathers the
        // whole clip and gives one once its input is closed.
        AVFilterContext *palette = addFilter(gif->count, "palettegen", "palette",
                                             gif->framePalettes ? "stats_mode=single" : "stats_mode=full");
        gif->countOut = addFilter(gif->count, "buffersink", "out", nullptr);
        if (!gif->countIn || !palette || !gif->countOut || avfilter_link(gif->countIn, 0, palette, 0) < 0 ||
            avfilter_link(palette, 0, gif->countOut, 0) < 0 || avfilter_graph_config(gif->count, nullptr) < 0)
            problem = "the installed FFmpeg libraries cannot make a palette (palettegen)";
    }
    if (problem) {
        // The reason may point into gif->error, so it has to be copied out before the object is
        // deleted.
        if (why && whySize > 0) std::snprintf(why, static_cast<size_t>(whySize), "%s", problem);
        VIDGIF_delete(&gif);
    }
    return gif;
}

void VIDGIF_delete(VIDGIF **gif) {
    if (!gif || !*gif) return;
    VIDGIF *g = *gif;
    // The file has no name any more, so closing it also gives its disk space back.
    if (g->spill) std::fclose(g->spill);
    for (AVFrame *&palette : g->palettes) av_frame_free(&palette);
    avfilter_graph_free(&g->count);
    av_frame_free(&g->source);
    av_frame_free(&g->mapped);
    av_frame_free(&g->out);
    delete g;
    *gif = nullptr;
}

bool VIDGIF_addFrame(VIDGIF *gif, const uint8_t *bits) {
    if (!gif || !bits) return false;
    if (std::fwrite(bits, 1, gif->bits.size(), gif->spill) != gif->bits.size()) {
        // A short write may leave errno at 0; EIO then stands in, so that the message still names
        // an error.
        setError(gif, ("cannot write the GIF's frames to " + gif->spillFolder + ": " + std::strerror(errno ? errno : EIO)).c_str());
        return false;
    }
    if (!push(gif, gif->countIn, bits, gif->frames)) { setError(gif, "cannot count the colours"); return false; }
    // Counted only once the bitmap is both spilled and in the graph; the first frame therefore has
    // pts 0.
    ++gif->frames;
    // One palette a frame comes out as each frame goes in.
    while (gif->framePalettes) {
        AVFrame *palette = av_frame_alloc();
        const int code = palette ? av_buffersink_get_frame(gif->countOut, palette) : AVERROR(ENOMEM);
        if (code < 0) {
            av_frame_free(&palette);
            // EAGAIN is the normal way out: the graph has no further palette until another bitmap
            // goes in.
            if (code == AVERROR(EAGAIN)) break;
            setError(gif, "cannot make a frame's palette");
            return false;
        }
        // The vector now owns the frame; the next turn allocates a fresh one.
        gif->palettes.push_back(palette);
    }
    return true;
}

bool VIDGIF_replay(VIDGIF *gif, bool (*take)(void *context, AVFrame *frame), void *context) {
    if (!gif || !take) return false;
    if (gif->frames == 0) { setError(gif, "no frame to write"); return false; }
    AVFrame *palette = av_frame_alloc();
    AVFilterGraph *map = avfilter_graph_alloc();
    // The null frame closes the input, which makes palettegen finish its palette. The count graph
    // takes no more bitmaps after this, so all frames must have been added before the replay.
    bool ok = palette && map && av_buffersrc_add_frame_flags(gif->countIn, nullptr, 0) >= 0;
    // The clip's palette, or the last frame's, which comes out at the end.
    while (ok && av_buffersink_get_frame(gif->countOut, palette) >= 0) {
        if (!gif->framePalettes) break;
        // The clone is a second reference to the same palette data, kept by the vector; the unref
        // then empties `palette` for the next fetch.
        AVFrame *kept = av_frame_clone(palette);
        if (kept) gif->palettes.push_back(kept);
        av_frame_unref(palette);
        ok = kept != nullptr;
    }
    // The replay below indexes palettes by frame number, so 90 frames need exactly 90 palettes.
    if (gif->framePalettes && static_cast<int64_t>(gif->palettes.size()) != gif->frames) ok = false;
    // The first palette is borrowed for its size and pixel format, which describe the palette
    // input below.
    if (ok && gif->framePalettes) ok = av_frame_ref(palette, gif->palettes[0]) >= 0;
    if (!ok) setError(gif, "cannot make the palette");
    AVFilterContext *in = nullptr, *paletteIn = nullptr, *sink = nullptr;
    if (ok) {
        char args[128];
        std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/%d:pixel_aspect=1/1",
                      palette->width, palette->height, palette->format, static_cast<int>(gif->fps));
        in = bitmapSource(gif, map);
        paletteIn = addFilter(map, "buffer", "palette", args);
        // For frame palettes, new=1 makes paletteuse take up each palette as it arrives. For a
        // single palette, the rectangle mode limits the work to the part of the picture that
        // changed.
        AVFilterContext *use = addFilter(map, "paletteuse", "use",
                                         gif->framePalettes ? "dither=none:new=1" : "dither=none:diff_mode=rectangle");
        sink = addFilter(map, "buffersink", "out", nullptr);
        ok = in && paletteIn && use && sink && avfilter_link(in, 0, use, 0) >= 0 &&
             avfilter_link(paletteIn, 0, use, 1) >= 0 && avfilter_link(use, 0, sink, 0) >= 0 &&
             avfilter_graph_config(map, nullptr) >= 0;
        // The one palette holds for every frame; frame palettes go in beside their frames.
        palette->pts = 0;
        // The null frame after the palette tells paletteuse that no later one follows, so it need
        // not wait for another before mapping.
        if (!gif->framePalettes)
            ok = ok && av_buffersrc_add_frame_flags(paletteIn, palette, 0) >= 0 &&
                 av_buffersrc_add_frame_flags(paletteIn, nullptr, 0) >= 0;
        if (!ok) setError(gif, "the installed FFmpeg libraries cannot map frames to a palette (paletteuse)");
    }
    // A stream that was written must be flushed or repositioned before it is read. The flush also
    // brings out a write error that buffering had held back, such as a full disk.
    if (ok && (std::fflush(gif->spill) != 0 || std::fseek(gif->spill, 0, SEEK_SET) != 0)) {
        setError(gif, "cannot read the GIF's frames back");
        ok = false;
    }
    // Each turn feeds palette i, if there is one per frame, and then bitmap i, both with pts i so
    // that paletteuse pairs them. Draining every turn keeps mapped frames from piling up in the
    // graph.
    for (int64_t i = 0; ok && i < gif->frames; ++i) {
        if (std::fread(gif->bits.data(), 1, gif->bits.size(), gif->spill) != gif->bits.size()) {
            setError(gif, "cannot read the GIF's frames back");
            ok = false;
        } else if (gif->framePalettes &&
                   (gif->palettes[i]->pts = i, av_buffersrc_add_frame_flags(paletteIn, gif->palettes[i], 0) < 0)) {
            setError(gif, "cannot map the frames to their palettes");
            ok = false;
        } else if (!push(gif, in, gif->bits.data(), i)) {
            setError(gif, "cannot map the frames to the palette");
            ok = false;
        } else {
            ok = drain(gif, sink, take, context);
        }
    }
    if (ok && gif->framePalettes) ok = av_buffersrc_add_frame_flags(paletteIn, nullptr, 0) >= 0;
    // Closing the inputs releases frames the graph still held while waiting for later input; this
    // last drain hands them to `take` and ends at EOF.
    ok = ok && av_buffersrc_add_frame_flags(in, nullptr, 0) >= 0 && drain(gif, sink, take, context);
    // Reached after success and failure alike. Freeing the map graph also frees its filters; the
    // per-frame palettes stay with the object until VIDGIF_delete.
    av_frame_free(&palette);
    avfilter_graph_free(&map);
    return ok;
}

// The text lives inside the object, so it must be used or copied before VIDGIF_delete.
const char *VIDGIF_error(const VIDGIF *gif) { return gif ? gif->error : ""; }
