// limiter.h -- a gain and a look-ahead peak limiter for 16-bit sound, so that
// a louder sound never clips: the true peak (between the samples as well, by
// 4x oversampling) stays at or below a ceiling. The output runs LIMITER_delay
// samples behind the input. Also the 4x interpolation itself, for a meter.
#pragma once
#include <cstdint>

constexpr int32_t LIMITER_taps = 12;       // input samples behind each interpolated point
constexpr int32_t LIMITER_lookahead = 64;  // samples (1.5 ms at 44.1 kHz)
constexpr int32_t LIMITER_window = LIMITER_lookahead + 1;
// How far the output runs behind the input: the look-ahead and the
// interpolation's own wait for the samples after a point.
constexpr int32_t LIMITER_delay = LIMITER_lookahead + LIMITER_taps / 2 - 1;

struct LIMITER {
    float   gain;      // linear factor before the limiting
    float   ceiling;   // the true peak allowed, in sample units (32768 is full scale)
    float   release;   // share of the way back to no reduction per sample
    float   history[LIMITER_taps];   // the last gained inputs, oldest first
    float   delayed[LIMITER_window]; // gained inputs waiting to go out (ring)
    float   needed[LIMITER_window];  // the largest factor each keeps under the ceiling (ring)
    float   eased[LIMITER_window];   // the released minimum of the needed factors (ring)
    double  easedSum;                // of eased[], for their mean
    float   last;                    // the last released factor
    int32_t at;                      // ring position of the newest input
};

// Full-scale gain in dB and ceiling in dBTP (true peak re 32768); the rings
// start silent, so the first LIMITER_delay outputs are the silence before the
// first input.
void  LIMITER_init(LIMITER *limiter, double gainDb, double ceilingDb, int32_t sampleRate);
// n inputs in, n outputs out, each LIMITER_delay samples behind; in and out
// may be the same buffer. Allocates nothing.
void  LIMITER_run(LIMITER *limiter, const int16_t *in, int16_t *out, int32_t n);
// The largest magnitude of the sound between samples[LIMITER_taps / 2 - 1]
// and samples[LIMITER_taps / 2] of LIMITER_taps consecutive ones (oldest
// first), the latter included, at four points: the true peak of that step.
float LIMITER_peak4(const float *samples);
