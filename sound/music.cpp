// music.cpp -- pattern builders over an instrument bank.
#include "sound/music.h"

#include <cstdio>
#include <cstdlib>

#include "core/list.h"
#include "core/random.h"
#include "core/sample.h"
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
void placeHits(MUSIC *music, const Start &start, int32_t hits, int32_t spacing, bool decayed, int32_t e) {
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
