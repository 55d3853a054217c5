// sinedots.h -- a chain of additive dots whose x and y each follow the sum of
// three sine waves of halving amplitude; moving the start phases makes the
// figure writhe. Phases are sine-table indices (1/1024 turn).
#pragma once
#include <cstdint>

struct IMG;

// One value per axis; the third component is carried but never read.
struct SINEDOTS_TRIPLE {
    int32_t x, y, z;
};

struct SINEDOTS {
    int32_t x, y, z;               // not used by drawing
    int32_t width, height, depth;  // size of the image last drawn into
    SINEDOTS_TRIPLE phases[3];     // start phase of wave 1, 2, 3 per axis, 0 .. 1023
    SINEDOTS_TRIPLE speeds[3];     // added to the start phases by SINEDOTS_step
    SINEDOTS_TRIPLE steps[3];      // added to the running phases from one dot to the next
    SINEDOTS_TRIPLE amplitudes[3]; // pixels; set from the image size on every draw
    uint32_t color;                // 0x00RRGGBB added for each dot
    int32_t  count;                // dots per draw, at least 1
    int32_t  reserved[2];
};

// Default head (0, 0, 0, 256, 256, 256), 16 dots of 0xFF0000, then
// SINEDOTS_randomize (18 draws of RANDOM_rand15). Null if memory runs out.
SINEDOTS *SINEDOTS_new();
void      SINEDOTS_delete(SINEDOTS **dots);
bool      SINEDOTS_setCount(SINEDOTS *dots, int32_t count);  // count >= 1
bool      SINEDOTS_randomize(SINEDOTS *dots);  // new phases, speeds and steps
bool      SINEDOTS_step(SINEDOTS *dots);       // phases += speeds, modulo 1024

// Draws count dots, each added to its pixel with per-channel saturation.
bool SINEDOTS_draw(SINEDOTS *dots, IMG *image);
// The same dots, each overwriting its pixel with color.
bool SINEDOTS_drawPlain(SINEDOTS *dots, IMG *image);  // not called by the show
