// limiter.cpp -- the needed factor per sample from its true peak, its minimum
// over the look-ahead with a release, and the mean of that over the
// look-ahead, which is at or below every needed factor the window holds.
#include "core/limiter.h"

#include <algorithm>
#include <cmath>

namespace {

// Windowed-sinc interpolation at 1/4, 2/4 and 3/4 of the way between two
// samples, LIMITER_taps samples around them; each phase's taps sum to 1.
struct Phases {
    float taps[3][LIMITER_taps];
    Phases() {
        const double pi = 3.14159265358979323846;
        constexpr int32_t half = LIMITER_taps / 2;
        for (int32_t p = 0; p < 3; ++p) {
            double sum = 0.0;
            for (int32_t k = 0; k < LIMITER_taps; ++k) {
                // Sample k sits at k - (half - 1) from the older sample of the pair.
                const double t = (p + 1) / 4.0 - (k - (half - 1));
                const double sinc = std::sin(pi * t) / (pi * t);
                const double window = 0.5 + 0.5 * std::cos(pi * t / half);  // Hann over the taps
                taps[p][k] = static_cast<float>(sinc * window);
                sum += sinc * window;
            }
            for (int32_t k = 0; k < LIMITER_taps; ++k) taps[p][k] = static_cast<float>(taps[p][k] / sum);
        }
    }
};

const Phases &phases() {
    static const Phases table;
    return table;
}

}  // namespace

float LIMITER_peak4(const float *samples) {
    const Phases &table = phases();
    float peak = std::fabs(samples[LIMITER_taps / 2]);
    for (int32_t p = 0; p < 3; ++p) {
        float v = 0.0f;
        for (int32_t k = 0; k < LIMITER_taps; ++k) v += table.taps[p][k] * samples[k];
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

void LIMITER_init(LIMITER *limiter, double gainDb, double ceilingDb, int32_t sampleRate) {
    *limiter = LIMITER{};
    limiter->gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    limiter->ceiling = static_cast<float>(32768.0 * std::pow(10.0, ceilingDb / 20.0));
    // Back from a reduction over about 50 ms.
    limiter->release = static_cast<float>(1.0 / (0.05 * std::max(1, sampleRate)));
    for (float &f : limiter->needed) f = 1.0f;
    for (float &f : limiter->eased) f = 1.0f;
    limiter->easedSum = LIMITER_window;
    limiter->last = 1.0f;
    phases();
}

void LIMITER_run(LIMITER *limiter, const int16_t *in, int16_t *out, int32_t n) {
    LIMITER &l = *limiter;
    for (int32_t i = 0; i < n; ++i) {
        std::copy(l.history + 1, l.history + LIMITER_taps, l.history);
        l.history[LIMITER_taps - 1] = l.gain * static_cast<float>(in[i]);
        // The true peak is known LIMITER_taps / 2 - 1 samples late; the sample
        // it belongs to enters the look-ahead then.
        const float sample = l.history[LIMITER_taps / 2];
        const float peak = LIMITER_peak4(l.history);
        l.at = l.at + 1 == LIMITER_window ? 0 : l.at + 1;
        l.delayed[l.at] = sample;
        // The oldest of the window, LIMITER_lookahead samples old.
        const float outgoing = l.delayed[l.at + 1 == LIMITER_window ? 0 : l.at + 1];
        l.needed[l.at] = peak > l.ceiling ? l.ceiling / peak : 1.0f;
        float held = 1.0f;
        for (float f : l.needed) held = std::min(held, f);
        l.last = std::min(held, l.last + (1.0f - l.last) * l.release);
        l.easedSum += static_cast<double>(l.last) - l.eased[l.at];
        l.eased[l.at] = l.last;
        // Never above the smallest factor of the window the outgoing sample
        // was needed in: the mean of factors each at or below it.
        const float factor = std::min(1.0f, static_cast<float>(l.easedSum / LIMITER_window));
        const float v = std::nearbyint(outgoing * factor);
        out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
}
