// loudness.h -- the loudness of 16-bit mono sound as EBU R128 measures it
// (ITU-R BS.1770): K-weighting (a high shelf and a high pass), 400 ms blocks
// every 100 ms, the absolute gate at -70 LUFS and the relative gate 10 LU
// below the loudness of the blocks above it; and the true peak, 4x oversampled
// (core/limiter.h's interpolation). A mono channel counts once, as one
// channel of a stereo pair would.
#pragma once
#include <cstdint>
#include <vector>

#include "core/limiter.h"

struct LOUDNESS_BIQUAD {
    double b0, b1, b2, a1, a2;  // normalised so that a0 is 1
    double z1, z2;              // transposed direct form II state
};

struct LOUDNESS {
    int32_t rate;                     // samples per second
    int32_t segment;                  // samples in 100 ms
    LOUDNESS_BIQUAD shelf, highPass;
    double  segmentSum;               // K-weighted squares of the segment so far
    int32_t segmentCount;
    double  lastSegments[4];          // the last four segments' sums, oldest first
    int32_t segments;                 // segments completed
    std::vector<double> blocks;       // mean square of each whole 400 ms block
    float   history[LIMITER_taps];    // the last samples, for the true peak
    float   peak;                     // the largest true peak so far, sample units
    int64_t samples;
};

LOUDNESS *LOUDNESS_new(int32_t rate);  // null for a rate under 8000 or without memory
void      LOUDNESS_delete(LOUDNESS **meter);
void      LOUDNESS_add(LOUDNESS *meter, const int16_t *samples, int32_t count);
// Integrated loudness in LUFS; -HUGE_VAL when no block passes the gates.
double    LOUDNESS_integrated(const LOUDNESS *meter);
// True peak in dBTP (full scale 32768); -HUGE_VAL for silence.
double    LOUDNESS_truePeak(const LOUDNESS *meter);
