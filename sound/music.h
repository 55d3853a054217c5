// music.h -- one-second loops composed from a bank of instrument hits: each
// pattern builder clears the work array, places one or more hits of a random
// instrument on a rhythmic grid, scales the result and rotates it by a random
// offset, so hits crossing the end wrap to the start and the loop is seamless.
#pragma once
#include <cstdint>

struct LIST;
struct SAMPLE;

struct MUSIC {
    int32_t tick;         // MUSIC_tick calls made while a pattern exists
    int32_t period;       // callers build a new pattern when tick is a multiple of it
    SAMPLE *output;       // the mixed second, 44100 items; owned
    LIST   *instruments;  // SAMPLE hits in insertion order; list and arrays owned
    SAMPLE *pattern;      // work array of output's count, made by the first builder; owned
    SAMPLE *ramp;         // SOUND_decay's multipliers over its own count, made by the first decayed beats; owned
};

MUSIC *MUSIC_new();                  // period 300, silent output; null when memory runs out
void   MUSIC_delete(MUSIC **music);  // frees the output, pattern, every instrument and the list
// The record owns the array from then on; false (the array still the caller's)
// when either is missing or it could not be stored.
bool   MUSIC_addInstrument(MUSIC *music, SAMPLE *instrument);
void   MUSIC_tick(MUSIC *music);     // counts only once output and pattern exist

// Each builder draws five values from the shared generator (instrument, then
// four rotation bits); the beat builders draw a sixth (beat count).
void MUSIC_patternSingle(MUSIC *music);         // one hit
void MUSIC_patternSingleDecayed(MUSIC *music);  // one hit under a decay over the whole second
void MUSIC_patternBeats(MUSIC *music);          // 1, 2, 4 or 8 even hits at gain 1, 3/4, 1/2, 1/4
void MUSIC_patternBeatsDecayed(MUSIC *music);   // the same, the second decayed after every hit
void MUSIC_patternSpaced(MUSIC *music);         // 5, 1, 3 or 7 hits on a grid of 6, 2, 4 or 8
// output = (output * (n - 1) + pattern) / n, item by item, when n > 1.
void MUSIC_blend(MUSIC *music, int32_t n);  // not called by the show
