// vidlane.cpp -- the FFV1 lanes.
#include "recorder/vidlane.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace {

// One frame of a lane and what became of it.
struct Slot {
    AVFrame *frame = nullptr;
    std::vector<AVPacket *> packets;  // the encoded frame, not yet taken
    bool     queued = false;          // handed over, not yet encoded
    int      result = 0;              // its encoding's error code
};

// One encoder with its frames and thread; it encodes its slots in turn.
struct Lane {
    AVCodecContext *codec = nullptr;
    Slot     slots[VIDLANES_slots];
    int32_t  next = 0;                // the slot it encodes next
    std::thread worker;
};

}  // namespace

struct VIDLANES {
    std::vector<Lane> lanes;
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
};

namespace {

// A lane's thread: encodes each slot once it is handed over, in slot order.
void runLane(VIDLANES *all, Lane *lane) {
    std::unique_lock<std::mutex> hold(all->lock);
    for (;;) {
        Slot &slot = lane->slots[lane->next];
        all->changed.wait(hold, [&] { return all->stopping || slot.queued; });
        if (!slot.queued) return;
        hold.unlock();
        int code = avcodec_send_frame(lane->codec, slot.frame);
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
        slot.packets = std::move(packets);
        slot.result = code;
        slot.queued = false;
        lane->next = (lane->next + 1) % VIDLANES_slots;
        all->changed.notify_all();
    }
}

Slot &slotOf(VIDLANES *lanes, int64_t index) {
    const int64_t count = static_cast<int64_t>(lanes->lanes.size());
    return lanes->lanes[static_cast<size_t>(index % count)].slots[(index / count) % VIDLANES_slots];
}

}  // namespace

VIDLANES *VIDLANES_new(AVCodecContext **codecs, int32_t count) {
    VIDLANES *all = count > 0 ? new (std::nothrow) VIDLANES{} : nullptr;
    if (all) all->lanes = std::vector<Lane>(static_cast<size_t>(count));
    bool ok = all != nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (!ok) { avcodec_free_context(&codecs[i]); continue; }
        Lane &lane = all->lanes[static_cast<size_t>(i)];
        lane.codec = codecs[i];
        for (Slot &slot : lane.slots) {
            slot.frame = ok ? av_frame_alloc() : nullptr;
            ok = slot.frame != nullptr;
            if (ok) {
                slot.frame->format = lane.codec->pix_fmt;
                slot.frame->width = lane.codec->width;
                slot.frame->height = lane.codec->height;
                ok = av_frame_get_buffer(slot.frame, 0) >= 0;
            }
        }
    }
    if (!ok) {
        VIDLANES_delete(&all);
        return nullptr;
    }
    for (Lane &lane : all->lanes) lane.worker = std::thread(runLane, all, &lane);
    return all;
}

void VIDLANES_delete(VIDLANES **lanes) {
    if (!lanes || !*lanes) return;
    VIDLANES *all = *lanes;
    {
        std::lock_guard<std::mutex> hold(all->lock);
        all->stopping = true;
    }
    all->changed.notify_all();
    for (Lane &lane : all->lanes) {
        if (lane.worker.joinable()) lane.worker.join();
        for (Slot &slot : lane.slots) {
            for (AVPacket *&packet : slot.packets) av_packet_free(&packet);
            av_frame_free(&slot.frame);
        }
        avcodec_free_context(&lane.codec);
    }
    delete all;
    *lanes = nullptr;
}

AVFrame *VIDLANES_frameFor(VIDLANES *lanes, int64_t index, std::vector<AVPacket *> *done, int *result) {
    Slot &slot = slotOf(lanes, index);
    {
        std::unique_lock<std::mutex> hold(lanes->lock);
        lanes->changed.wait(hold, [&slot] { return !slot.queued; });
        *done = std::move(slot.packets);
        slot.packets.clear();
        *result = slot.result;
        slot.result = 0;
    }
    if (*result < 0) return nullptr;
    // The encoder may still hold the slot's last picture: a fresh buffer
    // then, without copying a picture that is about to be overwritten.
    AVFrame *f = slot.frame;
    if (!av_frame_is_writable(f)) {
        const int32_t format = f->format, width = f->width, height = f->height;
        av_frame_unref(f);
        f->format = format;
        f->width = width;
        f->height = height;
        *result = av_frame_get_buffer(f, 0);
    }
    return *result < 0 ? nullptr : f;
}

void VIDLANES_encode(VIDLANES *lanes, int64_t index) {
    Slot &slot = slotOf(lanes, index);
    {
        std::lock_guard<std::mutex> hold(lanes->lock);
        slot.frame->pts = index;
        slot.queued = true;
    }
    lanes->changed.notify_all();
}

int32_t VIDLANES_count(const VIDLANES *lanes) { return lanes ? static_cast<int32_t>(lanes->lanes.size()) : 0; }

const AVCodecContext *VIDLANES_codec(const VIDLANES *lanes) {
    return lanes && !lanes->lanes.empty() ? lanes->lanes[0].codec : nullptr;
}
