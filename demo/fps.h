// fps.h -- frame pacing and frame-rate meter on the millisecond tick count:
// measures each frame's working time and sleeps out the rest of the period.
#pragma once
#include <cstdint>

struct FPS {
    int32_t targetRate;    // frames per second wanted (30 or 60)
    int32_t measuredRate;  // 1,000,000 / elapsedMicros, truncated
    int32_t shownRate;     // targetRate when the last frame had time to spare, else measuredRate
    int32_t sleepMicros;   // microseconds left in the last frame period; may be 0 or negative
    double  startMicros;   // when the frame began, microseconds (a multiple of 1000)
    double  endMicros;     // when the frame's work ended, microseconds
    double  elapsedMicros; // working time of the last frame, whole microseconds, at least 1
    int32_t frameCount;    // frames completed; the overlays' animation clock
};

FPS   *FPS_new();                // every field 0; null when memory runs out
void   FPS_delete(FPS **fps);    // not called by the show; frees, then sets *fps to null
void   FPS_beginFrame(FPS *fps); // startMicros = FPS_now
void   FPS_endFrame(FPS *fps);   // counts the frame and measures its working time
void   FPS_sleep(FPS *fps);      // sleeps out the rest of the period, sets shownRate
double FPS_now();                // millisecond tick count x 1000.0
