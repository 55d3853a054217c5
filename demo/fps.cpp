// fps.cpp -- frame pacing on the host's millisecond clock.
#include "demo/fps.h"

#include <new>

#include "platform/host.h"

namespace {
// The pacer's error report prints nothing at all: a missing record is simply ignored.
void report() {}

// Truncation of a positive quotient that is at most 1,000,000: always fits.
int32_t rateOf(double elapsedMicros) { return static_cast<int32_t>(1000000.0 / elapsedMicros); }
}  // namespace

FPS *FPS_new() {
    FPS *fps = new (std::nothrow) FPS{};
    if (!fps) report();
    return fps;
}

void FPS_delete(FPS **fps) {
    if (!fps || !*fps) { report(); return; }
    delete *fps;
    *fps = nullptr;
}

double FPS_now() { return static_cast<double>(HOST_ticks()) * 1000.0; }

void FPS_beginFrame(FPS *fps) {
    if (!fps) { report(); return; }
    fps->startMicros = FPS_now();
}

void FPS_endFrame(FPS *fps) {
    if (!fps) { report(); return; }
    fps->frameCount = static_cast<int32_t>(static_cast<uint32_t>(fps->frameCount) + 1u);
    fps->endMicros = FPS_now();
    double elapsed = fps->endMicros - fps->startMicros;
    // Truncate towards zero; a wrapped tick count makes the difference negative.
    elapsed = elapsed < 0.0 ? -static_cast<double>(static_cast<int64_t>(-elapsed))
                            : static_cast<double>(static_cast<int64_t>(elapsed));
    if (elapsed <= 0.0) elapsed = 1.0;
    fps->elapsedMicros = elapsed;
    fps->measuredRate = rateOf(elapsed);
}

void FPS_sleep(FPS *fps) {
    if (!fps) { report(); return; }
    // A rate of 0 would divide by zero; such a pacer has no period to sleep out.
    if (fps->targetRate <= 0) {
        fps->sleepMicros = 0;
        fps->shownRate = rateOf(fps->elapsedMicros > 0.0 ? fps->elapsedMicros : 1.0);
        return;
    }
    const double left = static_cast<double>(1000000 / fps->targetRate) - fps->elapsedMicros;
    // A frame that took longer than half an hour would not fit: it has no time to spare either way.
    fps->sleepMicros = left < -2.0e9 ? -2000000000 : static_cast<int32_t>(left);
    if (fps->sleepMicros > 0) HOST_sleep(static_cast<uint32_t>(fps->sleepMicros / 1000));
    fps->shownRate = fps->sleepMicros > 0 ? fps->targetRate
                                          : rateOf(fps->elapsedMicros > 0.0 ? fps->elapsedMicros : 1.0);
}
