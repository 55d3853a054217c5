// sound.cpp -- waveforms and envelopes on SAMPLE arrays.
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/random.h"
#include "core/sample.h"
#include "core/wrap.h"

const int32_t SOUND_notes[96] = {
    32,   34,   36,   39,   41,   44,   46,   49,   52,   55,   58,   62,
    65,   69,   73,   78,   82,   87,   93,   98,   104,  110,  117,  123,
    131,  139,  147,  156,  165,  175,  185,  196,  208,  220,  233,  247,
    262,  277,  294,  311,  330,  349,  370,  392,  415,  440,  466,  494,
    523,  554,  587,  622,  659,  698,  740,  784,  831,  880,  932,  988,
    1046, 1109, 1174, 1244, 1318, 1397, 1480, 1568, 1661, 1760, 1864, 1975,
    2093, 2217, 2349, 2489, 2637, 2793, 2960, 3135, 3322, 3520, 3729, 3951,
    4186, 4434, 4698, 4978, 5274, 5587, 5920, 6272, 6645, 7040, 7458, 7902,
};
const int32_t SOUND_noteCount = 96;

namespace {

constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("SOUND Error.\n", stdout); }

constexpr int32_t kQuarter = SOUND_rate / 4;  // 11025
constexpr int32_t kHalf = SOUND_rate / 2;     // 22050

SAMPLE *sineTable = nullptr;  // one period, built once and never freed

SAMPLE *buildSineTable() {
    SAMPLE *table = SAMPLE_new();
    if (!table) return nullptr;
    SAMPLE_setCount(table, SOUND_rate);
    if (table->count != SOUND_rate || !table->items) { SAMPLE_delete(&table); return nullptr; }
    // The single-precision pi/2, stepped in double: it lands slightly past the
    // peak, which is why item 11025 is 32766 rather than 32767.
    const double h = 1.5707963705062866;
    int32_t *t = table->items;
    for (int32_t i = 0; i <= kQuarter; i++) {
        const int32_t v = static_cast<int32_t>(std::sin(i * h / kQuarter) * 32767.0);
        t[i] = v;
        t[kHalf - i] = v;
        t[kHalf + i] = -v;
        if (i > 0) t[SOUND_rate - i] = -v;
    }
    return table;
}

// items[i] = (items[i] * e[i]) >> 15, where e is the integer ramp that
// SAMPLE_line(e, 0, from, count - 1, to) draws, generated on the fly.
void multiplyByRamp(int32_t *items, int32_t count, int32_t from, int32_t to) {
    if (count <= 0) return;
    const int32_t dx = count - 1;
    int32_t dv = to - from;
    const int32_t step = (dv > 0) - (dv < 0);
    dv = dv < 0 ? -dv : dv;
    int32_t v = from;
    if (dx > dv) {
        int32_t err = dx >> 1;
        for (int32_t x = 0; x < count; x++) {
            items[x] = wrapMul(items[x], v) >> 15;
            err -= dv;
            const int32_t carry = -static_cast<int32_t>(err <= 0);  // 0 or all ones
            err += dx & carry;
            v += step & carry;
        }
    } else {
        int32_t err = dv >> 1;
        for (int32_t x = 0; x < count; x++) {
            items[x] = wrapMul(items[x], v) >> 15;
            if (x == dx) break;  // a one-item ramp would otherwise never leave the loop below
            while (err > 0) { v += step; err -= dx; }
            err += dv;
        }
    }
}

// items[i] = (g * items[i]) >> 15 with g moving by `direction` units in
// 15-bit fractional steps of 2^30 / count per item.
void stepGain(int32_t *items, int32_t count, int32_t gain, int32_t direction) {
    if (count <= 0) return;
    const int32_t step = (1 << 30) / count;
    int32_t fraction = 0;
    for (int32_t i = 0; i < count; i++) {
        items[i] = wrapMul(gain, items[i]) >> 15;
        fraction += step;
        if (fraction >= 32768) {
            gain += direction * (fraction >> 15);
            fraction &= 0x7FFF;
        }
    }
}

void fill(int32_t *items, int32_t count, int64_t first, int64_t last, int32_t value) {
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, count - 1);
    if (first <= last) std::fill(items + first, items + last + 1, value);
}

void put(int32_t *items, int32_t count, int64_t index, int32_t value) {
    if (index >= 0 && index < count) items[index] = value;
}

int32_t noiseValue() { return (RANDOM_rand15() & 0xFFFF) - 32768; }

}  // namespace

const SAMPLE *SOUND_sineTable() {
    if (!sineTable) sineTable = buildSineTable();
    return sineTable;
}

void SOUND_sine(SAMPLE *a, int32_t frequency) {
    if (!a || frequency == 0) { report(); return; }
    const SAMPLE *table = SOUND_sineTable();
    if (!table) { report(); return; }
    if (!a->items) return;
    const int32_t *t = table->items;
    int32_t *out = a->items;
    // Phase in whole table items: the same index as (i * f) mod 44100.
    const int32_t advance = ((frequency % SOUND_rate) + SOUND_rate) % SOUND_rate;
    int32_t phase = 0;
    for (int32_t i = 0; i < a->count; i++) {
        out[i] = t[phase];
        phase += advance;
        if (phase >= SOUND_rate) phase -= SOUND_rate;
    }
}

void SOUND_square(SAMPLE *a, int32_t frequency) {
    // The period is kept in 1/32768 of a sample; a frequency above 44100 * 32768
    // would make it 0.
    const int32_t period = frequency > 0 ? 1445068800 / frequency : 0;
    if (!a || period <= 0) { report(); return; }
    if (!a->items) return;
    int32_t *out = a->items;
    const int32_t count = a->count;
    const int64_t periods = static_cast<int64_t>(count) * 32768 / period;
    for (int64_t j = 0; j < periods; j++) {
        const int64_t s = j * period;
        const int64_t first = s >> 15;
        const int64_t mid = (s + period / 2) >> 15;
        const int64_t end = (s + period) >> 15;
        fill(out, count, first, mid - 1, 32767);
        put(out, count, std::max(first, mid), 0);
        fill(out, count, mid + 1, end - 2, -32768);
        put(out, count, std::max(mid + 1, end - 1), 0);
    }
}

void SOUND_noise(SAMPLE *a, int32_t rate) {
    if (!a) { report(); return; }
    int32_t value = noiseValue();  // drawn even when the first step replaces it
    int32_t k = kHalf;
    int32_t *out = a->items;
    for (int32_t i = out ? a->count - 1 : -1; i >= 0; i--) {
        k = wrapSub(k, rate);
        if (k < 0) {
            k = wrapAdd(k, SOUND_rate);
            value = noiseValue();
        }
        out[i] = value;
    }
}

void SOUND_decay(SAMPLE *a) {
    if (!a) { report(); return; }
    if (a->items) multiplyByRamp(a->items, a->count, 32767, 0);
}

void SOUND_attack(SAMPLE *a) {
    if (!a) { report(); return; }
    if (a->items) multiplyByRamp(a->items, a->count, 0, 32767);
}

void SOUND_fadeOut(SAMPLE *a) {
    if (!a) { report(); return; }
    if (a->items) stepGain(a->items, a->count, 32768, -1);
}

void SOUND_fadeIn(SAMPLE *a) {
    if (!a) { report(); return; }
    if (a->items) stepGain(a->items, a->count, 0, 1);
}
