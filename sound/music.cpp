// music.cpp -- pattern builders over an instrument bank.
#include "sound/music.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/fastpath.h"
#if FASTPATH_SSE2
#include <emmintrin.h>
#endif

#include "core/list.h"
#include "core/random.h"
#include "core/sample.h"
#include "core/wrap.h"
#include "sound/sound.h"

namespace {

constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("MUSIC ERROR\n", stdout); }

constexpr int32_t kSecond = 44100;  // items of the output

struct Start {
    SAMPLE *instrument;  // null: the builder stops with the pattern cleared
    int32_t rotation;    // final right rotation
    int32_t beats;       // r6, drawn by the beat builders only
};

// The start every builder shares: a cleared pattern of the output's length,
// then the draws r1 (instrument), r2..r5 (rotation bits) and, for the beat
// builders, r6, in that order. False when the record cannot build at all.
bool begin(MUSIC *music, bool drawBeats, Start *start) {
    if (!music || !music->output || !music->instruments) return false;
    const int32_t n = music->output->count;
    if (!music->pattern) {
        music->pattern = SAMPLE_new();
        if (!music->pattern) return false;
    }
    if (music->pattern->count != n && !SAMPLE_setCount(music->pattern, n)) return false;
    SAMPLE_clear(music->pattern);

    const int32_t r1 = RANDOM_rand15();
    const int32_t r2 = RANDOM_rand15();
    const int32_t r3 = RANDOM_rand15();
    const int32_t r4 = RANDOM_rand15();
    const int32_t r5 = RANDOM_rand15();
    start->beats = drawBeats ? RANDOM_rand15() : 0;
    start->rotation = (r2 & 1) * (n >> 1) + (r3 & 1) * (n >> 2) + (r4 & 1) * (n >> 3) + (r5 & 1) * (n >> 4);
    // An empty bank gives no instrument rather than a division by zero.
    const int32_t count = music->instruments->count;
    start->instrument = count > 0 ? static_cast<SAMPLE *>(LIST_get(music->instruments, r1 % count)) : nullptr;
    return start->instrument != nullptr;
}

// d hits, each followed by a rotation of `spacing`, optionally decaying the
// whole second after every hit; then the gain (4 - e) / 4 and the rotation.
// This is the rule as it reads, and the plain twin of placeHitsInPlace.
void placeHitsPlain(MUSIC *music, const Start &start, int32_t hits, int32_t spacing, bool decayed, int32_t e) {
    SAMPLE *pattern = music->pattern;
    for (int32_t h = 0; h < hits; h++) {
        SAMPLE_add(pattern, start.instrument);
        if (decayed) SOUND_decay(pattern);
        SAMPLE_rotateRight(pattern, spacing);
    }
    SAMPLE_multiply(pattern, 4 - e);
    SAMPLE_shiftRight(pattern, 2);
    SAMPLE_rotateRight(pattern, start.rotation);
}

// The multipliers SOUND_decay applies to an array of `count` items, each in
// both 16-bit halves of its item (m * 0x10001, as the SSE2 kernel multiplies
// in halves), kept in the record while the count stays. Decaying items of
// 32768 (1.0 in 1/32768) leaves each multiplier itself, as none exceeds
// 32767. Null when memory runs out.
const int32_t *decayRamp(MUSIC *music, int32_t count) {
    if (!music->ramp) music->ramp = SAMPLE_new();
    SAMPLE *ramp = music->ramp;
    if (!ramp) return nullptr;
    if (ramp->count != count) {  // a failed resize keeps the old count, so a match is always whole
        if (!SAMPLE_setCount(ramp, count)) return nullptr;
        int32_t *m = ramp->items;
        for (int32_t i = 0; i < count; i++) m[i] = 32768;
        SOUND_decay(ramp);
        for (int32_t i = 0; i < count; i++) m[i] *= 0x10001;
    }
    return ramp->items;
}

#if FASTPATH_SSE2
// Four items of wrapMul(v, m) >> 15 for multipliers 0 <= m < 2^15 given in
// both halves (m * 0x10001): with v = vh * 2^16 + vl, v * m mod 2^32 is
// vl * m + 2^16 * lo16(vh * m), and SSE2 has the 16-bit products (pmullw,
// pmulhuw) but not the 32-bit one.
inline __m128i decayLanes(__m128i v, __m128i m) {
    const __m128i low = _mm_mullo_epi16(v, m);   // lo16(vl * m) | lo16(vh * m) << 16
    const __m128i high = _mm_mulhi_epu16(v, m);  // hi16(vl * m) in the low half
    return _mm_srai_epi32(_mm_add_epi32(low, _mm_slli_epi32(high, 16)), 15);
}
#endif

// One hit over a run of the pattern that lines up with items first.. of the
// unturned second: the instrument's items added where it has them, then the
// decay multipliers when there are any.
void hitRun(int32_t *__restrict out, int32_t first, int32_t count, const SAMPLE *instrument,
            const int32_t *__restrict ramp) {
    const int32_t added = std::clamp(instrument->count - first, 0, count);
    // Past the instrument's end there is nothing to add (and no pointer to form).
    const int32_t *__restrict in = added > 0 ? instrument->items + first : instrument->items;
    if (ramp) {
        const int32_t *__restrict e = ramp + first;
        int32_t i = 0;
#if FASTPATH_SSE2
        auto load = [](const int32_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
        auto store = [](int32_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); };
        for (; i + 4 <= added; i += 4)
            store(out + i, decayLanes(_mm_add_epi32(load(out + i), load(in + i)), load(e + i)));
#endif
        for (; i < added; i++) out[i] = wrapMul(wrapAdd(out[i], in[i]), e[i] & 0xFFFF) >> 15;
#if FASTPATH_SSE2
        for (; i + 4 <= count; i += 4) store(out + i, decayLanes(load(out + i), load(e + i)));
#endif
        for (; i < count; i++) out[i] = wrapMul(out[i], e[i] & 0xFFFF) >> 15;
    } else {
        for (int32_t i = 0; i < added; i++) out[i] = wrapAdd(out[i], in[i]);
    }
}

// The same items as placeHitsPlain without turning the second after every
// hit: the pattern stays where it is and `turned` says how far the rule would
// have rotated it, so item k of the rule's second is item k - turned (mod n)
// here. Every item meets the hits in their order and no item depends on
// another, so the pattern is walked once, a block at a time (small enough to
// stay in the first-level cache), each block taking every hit and then the
// gain; one rotation at the end puts the second where the rule leaves it.
// False (nothing changed) when the decay ramp cannot be made.
bool placeHitsInPlace(MUSIC *music, const Start &start, int32_t hits, int32_t spacing, bool decayed,
                      int32_t e) {
    constexpr int32_t kBlock = 2048;
    SAMPLE *pattern = music->pattern;
    const int32_t n = pattern->count;
    if (n == 0) return false;
    const int32_t *ramp = decayed ? decayRamp(music, n) : nullptr;
    if (decayed && !ramp) return false;
    const int32_t gain = 4 - e;
    int32_t turned = 0;
    for (int32_t block = 0; block < n; block += kBlock) {
        int32_t *out = pattern->items + block;
        const int32_t count = std::min(kBlock, n - block);
        turned = 0;
        for (int32_t h = 0; h < hits; h++) {
            // The block holds items first.. of the rule's second, up to the wrap, then 0...
            const int32_t first = static_cast<int32_t>((int64_t{block} + turned) % n);
            const int32_t beforeWrap = std::min(count, n - first);
            hitRun(out, first, beforeWrap, start.instrument, ramp);
            hitRun(out + beforeWrap, 0, count - beforeWrap, start.instrument, ramp);
            turned = static_cast<int32_t>((int64_t{turned} + spacing) % n);
        }
        for (int32_t i = 0; i < count; i++) out[i] = wrapMul(out[i], gain) >> 2;
    }
    SAMPLE_rotateRight(pattern, static_cast<int32_t>((int64_t{turned} + start.rotation) % n));
    return true;
}

void placeHits(MUSIC *music, const Start &start, int32_t hits, int32_t spacing, bool decayed, int32_t e) {
    if (!FASTPATH_ON || !start.instrument->items || !placeHitsInPlace(music, start, hits, spacing, decayed, e))
        placeHitsPlain(music, start, hits, spacing, decayed, e);
}

void beats(MUSIC *music, bool decayed) {
    Start start;
    if (!begin(music, true, &start)) return;
    const int32_t e = start.beats % 4;
    const int32_t hits = 1 << e;
    placeHits(music, start, hits, music->pattern->count / hits, decayed, e);
}

}  // namespace

MUSIC *MUSIC_new() {
    MUSIC *music = static_cast<MUSIC *>(std::calloc(1, sizeof(MUSIC)));
    if (!music) { report(); return nullptr; }
    music->period = 300;
    music->output = SAMPLE_new();
    music->instruments = LIST_new();
    if (!music->output || !music->instruments || !SAMPLE_setCount(music->output, kSecond)) {
        MUSIC_delete(&music);
        report();
        return nullptr;
    }
    return music;
}

void MUSIC_delete(MUSIC **music) {
    if (!music || !*music) { report(); return; }
    MUSIC *m = *music;
    if (m->output) SAMPLE_delete(&m->output);
    if (m->pattern) SAMPLE_delete(&m->pattern);
    if (m->ramp) SAMPLE_delete(&m->ramp);
    if (m->instruments) {
        while (m->instruments->count > 0) {
            SAMPLE *instrument = static_cast<SAMPLE *>(LIST_pop(m->instruments));
            if (instrument) SAMPLE_delete(&instrument);
        }
        LIST_delete(&m->instruments);
    }
    std::free(m);
    *music = nullptr;
}

bool MUSIC_addInstrument(MUSIC *music, SAMPLE *instrument) {
    if (!music || !instrument || !music->instruments) return false;
    return LIST_push(music->instruments, instrument) != nullptr;
}

void MUSIC_tick(MUSIC *music) {
    if (music && music->output && music->pattern) music->tick++;
}

void MUSIC_patternSingle(MUSIC *music) {
    Start start;
    if (!begin(music, false, &start)) return;
    SAMPLE_add(music->pattern, start.instrument);
    SAMPLE_rotateRight(music->pattern, start.rotation);
}

void MUSIC_patternSingleDecayed(MUSIC *music) {
    Start start;
    if (!begin(music, false, &start)) return;
    SAMPLE_add(music->pattern, start.instrument);
    SOUND_decay(music->pattern);
    SAMPLE_rotateRight(music->pattern, start.rotation);
}

void MUSIC_patternBeats(MUSIC *music) { beats(music, false); }

void MUSIC_patternBeatsDecayed(MUSIC *music) { beats(music, true); }

void MUSIC_patternSpaced(MUSIC *music) {
    Start start;
    if (!begin(music, true, &start)) return;
    const int32_t e = start.beats % 4;
    const int32_t hits = e == 0 ? 5 : (1 << e) - 1;  // 5, 1, 3, 7
    placeHits(music, start, hits, music->pattern->count / (hits + 1), false, e);
}

void MUSIC_blend(MUSIC *music, int32_t n) {
    if (!music || !music->output || !music->pattern || n <= 1) return;
    SAMPLE_multiply(music->output, n - 1);
    SAMPLE_add(music->output, music->pattern);
    SAMPLE_divide(music->output, n);
}
