// loudness.cpp -- the K-weighting filters designed for the meter's rate from
// their analogue prototypes, then the gated mean of the blocks.
#include "sound/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() {
    if (kReport) std::fputs("LOUDNESS error\n", stdout);
}

constexpr double kPi = 3.14159265358979323846;

// Stage 1: the head's high shelf, about +4 dB above 1.5 kHz.
LOUDNESS_BIQUAD shelfFor(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent makes up for the bilinear transform's frequency warping, so the corner stays at
    // f0 at any rate. The coefficients give gain 1 at 0 Hz and vh, about 1.585 (4 dB), at half the
    // rate.
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0, 0.0, 0.0};
}

// Stage 2: the high pass below about 38 Hz.
LOUDNESS_BIQUAD highPassFor(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, so a constant offset in the sound adds nothing once the
    // filter settles.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0, 0.0, 0.0};
}

double filter(LOUDNESS_BIQUAD *f, double x) {
    const double y = f->b0 * x + f->z1;
    // z1 must be updated first, since it needs the z2 left by the previous sample.
    f->z1 = f->b1 * x - f->a1 * y + f->z2;
    f->z2 = f->b2 * x - f->a2 * y;
    return y;
}

// Needs a mean square above zero; 0.01 gives -20.691.
double lufs(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }
}  // namespace

LOUDNESS *LOUDNESS_new(int32_t rate) {
    if (rate < 8000) {
        report();
        return nullptr;
    }
    LOUDNESS *meter = new (std::nothrow) LOUDNESS{};
    if (!meter) {
        report();
        return nullptr;
    }
    meter->rate = rate;
    // 4410 samples at 44100 Hz; a rate that is not a multiple of 10 rounds down.
    meter->segment = rate / 10;
    meter->shelf = shelfFor(rate);
    meter->highPass = highPassFor(rate);
    return meter;
}

void LOUDNESS_delete(LOUDNESS **meter) {
    if (!meter || !*meter) return;
    delete *meter;
    *meter = nullptr;
}

// Filter state, history and the partial segment carry over between calls, so how the sound is
// split into calls does not change the result.
void LOUDNESS_add(LOUDNESS *meter, const int16_t *samples, int32_t count) {
    if (!meter || !samples) {
        report();
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::copy(meter->history + 1, meter->history + LIMITER_taps, meter->history);
        meter->history[LIMITER_taps - 1] = samples[i];
        meter->peak = std::max(meter->peak, LIMITER_peak4(meter->history));
        // The filters take samples scaled to full scale 1, while the peak above stays in 16-bit
        // units.
        const double y = filter(&meter->highPass, filter(&meter->shelf, samples[i] / 32768.0));
        meter->segmentSum += y * y;
        if (++meter->segmentCount < meter->segment) continue;
        std::copy(meter->lastSegments + 1, meter->lastSegments + 4, meter->lastSegments);
        meter->lastSegments[3] = meter->segmentSum;
        meter->segmentSum = 0.0;
        meter->segmentCount = 0;
        // At 44100 Hz the first block is complete after 17640 samples, then one follows every
        // 4410, each sharing three segments with the one before. A segment left partial at the end
        // enters no block.
        if (++meter->segments >= 4)
            meter->blocks.push_back((meter->lastSegments[0] + meter->lastSegments[1] + meter->lastSegments[2] +
                                     meter->lastSegments[3]) / (4.0 * meter->segment));
    }
    meter->samples += count;
}

double LOUDNESS_integrated(const LOUDNESS *meter) {
    if (!meter) return -HUGE_VAL;
    // The absolute gate, then the relative one below the loudness of what passed it.
    const double absolute = std::pow(10.0, (-70.0 + 0.691) / 10.0);
    double sum = 0.0;
    int64_t n = 0;
    for (double z : meter->blocks)
        if (z > absolute) sum += z, ++n;
    if (n == 0) return -HUGE_VAL;
    // A tenth of the mean square is 10 LU down. Blocks of 0.1 and 0.001 average 0.0505, so the
    // gate is 0.00505, the second block drops out and the result is lufs(0.1) = -10.691.
    const double relative = std::max(absolute, sum / n * std::pow(10.0, -10.0 / 10.0));
    sum = 0.0;
    n = 0;
    for (double z : meter->blocks)
        if (z > relative) sum += z, ++n;
    return n == 0 ? -HUGE_VAL : lufs(sum / n);
}

double LOUDNESS_truePeak(const LOUDNESS *meter) {
    // Returns before the logarithm of zero; a peak of 16384 gives about -6.02.
    if (!meter || meter->peak <= 0.0f) return -HUGE_VAL;
    return 20.0 * std::log10(meter->peak / 32768.0);
}
