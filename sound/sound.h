// sound.h -- waveforms and envelopes written into SAMPLE arrays at 44100 samples
// per second: sine from a one-second period table, whole-period squares,
// sample-and-hold noise, linear and stepwise gain ramps, and the note table.
#pragma once
#include <cstdint>

struct SAMPLE;

constexpr int32_t SOUND_rate = 44100;  // samples per second

// Equal-tempered frequencies in Hz from C upward in semitones; index 45 is 440.
// Several entries are one off the rounded value (32 for 32.70): keep them so.
extern const int32_t SOUND_notes[96];
extern const int32_t SOUND_noteCount;  // 96

// Every item i becomes period-table item (i * frequency) mod 44100. The table
// (one sine period, peak 32766) is built on the first call and kept.
// Frequency 0 is refused.
void SOUND_sine(SAMPLE *a, int32_t frequency);
// Whole periods only, from item 0: high 32767, 0, low -32768, 0. Items past
// the last whole period keep what they held. Frequency 0 is refused.
void SOUND_square(SAMPLE *a, int32_t frequency);
// Sample-and-hold noise in -32768..-1 that changes about `rate` times per
// 44100 items; filled from the last item to the first.
void SOUND_noise(SAMPLE *a, int32_t rate);

// Items times a linear ramp 32767 -> 0 (attack: 0 -> 32767), then >> 15.
// The products keep their low 32 bits.
void SOUND_decay(SAMPLE *a);
void SOUND_attack(SAMPLE *a);  // not called by the show
// Items times a gain stepping 32768 -> 0 (fade-in: 0 -> 32768), then >> 15.
void SOUND_fadeOut(SAMPLE *a);  // not called by the show
void SOUND_fadeIn(SAMPLE *a);  // not called by the show

// The one-second period table (44100 items), built if it does not exist yet;
// null only when memory runs out.
const SAMPLE *SOUND_sineTable();
