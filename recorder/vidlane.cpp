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

// One encoder with its own frame, packets and thread.
struct Lane {
    AVCodecContext *codec = nullptr;
    AVFrame *frame = nullptr;
    std::vector<AVPacket *> packets;  // the encoded frame, not yet taken
    bool     queued = false;          // a frame was handed over and not yet taken
    bool     busy = false;            // a frame is queued or in encoding
    int      result = 0;              // last encoding's error code
    std::thread worker;
};

}  // namespace

// One mutex and one condition variable serve every lane. The mutex guards stopping and each lane's
// queued, busy, result and packets; a lane's codec and frame belong to its thread while busy is
// set.
struct VIDLANES {
    std::vector<Lane> lanes;
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
};

namespace {

// A lane's thread: encodes its frame whenever one is handed over.
void runLane(VIDLANES *all, Lane *lane) {
    std::unique_lock<std::mutex> hold(all->lock);
    for (;;) {
        all->changed.wait(hold, [&] { return all->stopping || lane->queued; });
        // Checking queued rather than stopping lets a lane encode a frame already handed over
        // before its thread ends.
        if (!lane->queued) return;
        lane->queued = false;
        // Encoding runs unlocked so that lanes work in parallel; busy stays true and keeps
        // VIDLANES_frameFor waiting.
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
        // EAGAIN here means the encoder wants another frame, the normal end of the loop. Packets
        // received before a real error are still handed over below.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) code = 0;
        hold.lock();
        lane->packets = std::move(packets);
        lane->result = code;
        lane->busy = false;
        all->changed.notify_all();
    }
}

}  // namespace

VIDLANES *VIDLANES_new(AVCodecContext **codecs, int32_t count) {
    VIDLANES *all = count > 0 ? new (std::nothrow) VIDLANES{} : nullptr;
    if (all) all->lanes = std::vector<Lane>(static_cast<size_t>(count));
    bool ok = all != nullptr;
    for (int32_t i = 0; i < count; ++i) {
        // Once a step fails, encoders not yet placed in a lane are freed here. If lane 1 of 4
        // fails, encoders 2 and 3 go here, 0 and 1 in VIDLANES_delete.
        if (!ok) { avcodec_free_context(&codecs[i]); continue; }
        Lane &lane = all->lanes[static_cast<size_t>(i)];
        lane.codec = codecs[i];
        lane.frame = av_frame_alloc();
        ok = lane.frame != nullptr;
        if (ok) {
            lane.frame->format = lane.codec->pix_fmt;
            lane.frame->width = lane.codec->width;
            lane.frame->height = lane.codec->height;
            ok = av_frame_get_buffer(lane.frame, 0) >= 0;
        }
    }
    if (!ok) {
        VIDLANES_delete(&all);
        return nullptr;
    }
    // Threads start last because they keep the addresses of the lanes: the vector must not be
    // resized afterwards.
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
        // The join comes before the frees, since the thread may still be using its codec and
        // frame.
        if (lane.worker.joinable()) lane.worker.join();
        for (AVPacket *&packet : lane.packets) av_packet_free(&packet);
        avcodec_free_context(&lane.codec);
        av_frame_free(&lane.frame);
    }
    delete all;
    *lanes = nullptr;
}

AVFrame *VIDLANES_frameFor(VIDLANES *lanes, int64_t index, std::vector<AVPacket *> *done, int *result) {
    // With 4 lanes and 6 frames handed over, asking for indexes 6 to 9 visits lanes 2, 3, 0, 1 and
    // yields frames 2, 3, 4, 5 in order.
    Lane &lane = lanes->lanes[static_cast<size_t>(index % static_cast<int64_t>(lanes->lanes.size()))];
    {
        std::unique_lock<std::mutex> hold(lanes->lock);
        lanes->changed.wait(hold, [&lane] { return !lane.busy; });
        *done = std::move(lane.packets);
        lane.packets.clear();
        *result = lane.result;
        lane.result = 0;
    }
    if (*result < 0) return nullptr;
    *result = av_frame_make_writable(lane.frame);
    // Making the frame writable may have replaced its buffers, so the caller must read the data
    // pointers anew each time.
    return *result < 0 ? nullptr : lane.frame;
}

// Does not wait, so the caller must first have got this frame from VIDLANES_frameFor with the same
// index.
void VIDLANES_encode(VIDLANES *lanes, int64_t index) {
    Lane &lane = lanes->lanes[static_cast<size_t>(index % static_cast<int64_t>(lanes->lanes.size()))];
    {
        std::lock_guard<std::mutex> hold(lanes->lock);
        lane.frame->pts = index;
        lane.queued = true;
        lane.busy = true;
    }
    // Waking just one waiter could pick a different lane, which would sleep again and leave this
    // frame unencoded.
    lanes->changed.notify_all();
}

int32_t VIDLANES_count(const VIDLANES *lanes) { return lanes ? static_cast<int32_t>(lanes->lanes.size()) : 0; }

const AVCodecContext *VIDLANES_codec(const VIDLANES *lanes) {
    return lanes && !lanes->lanes.empty() ? lanes->lanes[0].codec : nullptr;
}
