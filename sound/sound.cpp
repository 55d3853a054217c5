// sound.cpp -- waveforms and envelopes on SAMPLE arrays.
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/fastpath.h"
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

// Four 32-bit lanes (GCC and Clang vector extension): products wrap per lane,
// shifts are arithmetic, comparisons give 0 or all ones.
typedef int32_t Lanes __attribute__((vector_size(16)));
typedef uint32_t ULanes __attribute__((vector_size(16)));

// items[i] = (items[i] * e[i]) >> 15, where e is the integer ramp that
// SAMPLE_line(e, 0, from, count - 1, to) draws. For x >= 1 the ramp has taken
// floor((x * dv + c) / dx) steps (c depends on which of dx and dv is larger),
// so each of eight lanes can track its own quotient and remainder: no item
// waits for the one before it. The plain twin computes every item's step
// count from that formula directly.
void multiplyByRamp(int32_t *__restrict items, int32_t count, int32_t from, int32_t to) {
    if (count <= 0) return;
    items[0] = wrapMul(items[0], from) >> 15;
    if (count == 1) return;
    const int64_t dx = count - 1;
    const int64_t dv = to > from ? int64_t{to} - from : int64_t{from} - to;
    const int32_t step = (to > from) - (to < from);
    // dx > dv: one step at most per item, error term starting at dx >> 1.
    // dv >= dx: steps(x) = ceil(((dv >> 1) + (x - 1) * dv) / dx).
    const int64_t c = dx > dv ? dx - (dx >> 1) : (dv >> 1) + dx - 1 - dv;
    int32_t x = 1;
    if (FASTPATH_ON && dx < (int64_t{1} << 30)) {  // remainder + advance stays below 2^31
        Lanes steps[2], rest[2];
        for (int32_t j = 0; j < 8; j++) {
            const int64_t n = (1 + j) * dv + c;
            steps[j / 4][j % 4] = static_cast<int32_t>(n / dx);
            rest[j / 4][j % 4] = static_cast<int32_t>(n % dx);
        }
        const int32_t width = static_cast<int32_t>(dx);
        const int32_t stride = static_cast<int32_t>(8 * dv / dx);
        const int32_t carry = static_cast<int32_t>(8 * dv % dx);
        for (; x + 8 <= count; x += 8) {
            for (int32_t h = 0; h < 2; h++) {
                Lanes v;
                std::memcpy(&v, items + x + 4 * h, sizeof v);
                const ULanes product = reinterpret_cast<ULanes>(v) *
                                       reinterpret_cast<ULanes>(from + step * steps[h]);
                v = reinterpret_cast<Lanes>(product) >> 15;
                std::memcpy(items + x + 4 * h, &v, sizeof v);
                const Lanes r = rest[h] + carry;
                const Lanes over = r >= width;  // 0 or -1
                rest[h] = r - (over & width);
                steps[h] += stride - over;
            }
        }
        for (int32_t j = 0; x < count; x++, j++) {
            items[x] = wrapMul(items[x], from + step * steps[j / 4][j % 4]) >> 15;
        }
        return;
    }
    for (; x < count; x++) {
        const int32_t s = static_cast<int32_t>((x * dv + c) / dx);
        items[x] = wrapMul(items[x], from + step * s) >> 15;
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
    const int32_t *__restrict t = table->items;
    int32_t *__restrict out = a->items;
    const int32_t count = a->count;
    // Phase in whole table items: (i * f) mod 44100. Four interleaved phases
    // keep the table reads independent of each other.
    const int32_t advance = ((frequency % SOUND_rate) + SOUND_rate) % SOUND_rate;
    const int32_t stride = static_cast<int32_t>((int64_t{4} * advance) % SOUND_rate);
    int32_t phase[4];
    for (int32_t j = 0; j < 4; j++) phase[j] = static_cast<int32_t>((int64_t{j} * advance) % SOUND_rate);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        for (int32_t j = 0; j < 4; j++) {
            out[i + j] = t[phase[j]];
            phase[j] += stride;
            phase[j] -= phase[j] >= SOUND_rate ? SOUND_rate : 0;
        }
    }
    for (int32_t j = 0; i < count; i++, j++) out[i] = t[phase[j]];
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
