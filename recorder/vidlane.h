// vidlane.h -- encoders of identical settings that take frames in turn, each
// on a thread of its own ("lanes"), for a codec that makes every frame a key
// frame (FFV1 here), so that frames are independent. Frame i goes to lane
// i % count; a lane's packets are taken back before its next frame, which
// keeps them in frame order.
#pragma once
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct VIDLANES;

// Takes the opened encoders (count of them, owned from here on) and starts
// a thread for each. Null on failure (the encoders are then freed).
VIDLANES *VIDLANES_new(AVCodecContext **codecs, int32_t count);
// Stops the threads and frees encoders, frames and packets not taken.
void      VIDLANES_delete(VIDLANES **lanes);
// Waits until the lane of frame `index` is idle, moves the packets of its
// last frame into `done` (the caller writes and frees them) and returns the
// frame to fill, or null with the failure's FFmpeg code in *result.
AVFrame  *VIDLANES_frameFor(VIDLANES *lanes, int64_t index, std::vector<AVPacket *> *done, int *result);
// Hands the lane of frame `index` its filled frame.
void      VIDLANES_encode(VIDLANES *lanes, int64_t index);
int32_t   VIDLANES_count(const VIDLANES *lanes);
const AVCodecContext *VIDLANES_codec(const VIDLANES *lanes);  // the first encoder, for the stream's description
