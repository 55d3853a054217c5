// logofly.h -- a short word drawn with a line font whose letters bounce: each
// letter's height follows the positive half of the sine wave, one phase step
// further along per letter, and the wave moves on every step.
#pragma once
#include <cstdint>

struct IMG;
struct LFONT;

struct LOGOFLY {
    int32_t     x;           // pen x of the first letter
    int32_t     y;           // base line: letter origins when the wave is at 0
    int32_t     reserved0;
    int32_t     reserved1;   // 256, like the two after it
    int32_t     reserved2;
    int32_t     reserved3;
    int32_t     phase;       // sine table index of the first letter, 0 .. 511
    int32_t     phaseSpeed;  // added to phase per step
    int32_t     phaseStep;   // added from one letter to the next
    int32_t     amplitude;   // wave height, pixels
    const char *text;        // NUL-terminated, not owned; at most 40 bytes are drawn
    uint32_t    color;       // 0x00RRGGBB of every letter
    LFONT      *font;        // not owned; drawing goes to the font's own target
    int32_t     reserved4;   // copied by LOGOFLY_copyInto and LOGOFLY_clone only
    int32_t     reserved5;
    IMG        *target;      // must be given, though the font's target is drawn into
};

LOGOFLY *LOGOFLY_new();                 // then LOGOFLY_randomize
void     LOGOFLY_delete(LOGOFLY **logo);  // not called by the show
// phase 0; phaseSpeed 8..31, phaseStep 1..8, amplitude 16..115 from three
// RANDOM_next30 draws in that order; colour white; text "PLOV".
LOGOFLY *LOGOFLY_randomize(LOGOFLY *logo);
// Recolours the whole font before each letter and lifts letter k by
// (sine(phase + k * phaseStep, within 0..511) * amplitude) >> 15; phase is unchanged.
LOGOFLY *LOGOFLY_draw(LOGOFLY *logo);
LOGOFLY *LOGOFLY_step(LOGOFLY *logo);      // phase = (phase + phaseSpeed) & 511
LOGOFLY *LOGOFLY_stepFull(LOGOFLY *logo);  // not called by the show; phase = (phase + phaseSpeed) & 1023
bool     LOGOFLY_equals(const LOGOFLY *a, const LOGOFLY *b);  // not called by the show; the four wave fields
// Wave fields, reserved4, font, target, colour, x, y and reserved0; not the text.
LOGOFLY *LOGOFLY_copyInto(const LOGOFLY *source, LOGOFLY *destination);  // not called by the show
// A new logo (drawing fresh random parameters first) with the source's wave
// fields, reserved4, font, target and colour.
LOGOFLY *LOGOFLY_clone(const LOGOFLY *logo);  // not called by the show
