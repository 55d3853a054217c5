// rgb888.h -- pure functions on packed colours 0x00RRGGBB. A channel is
// (colour >> 16, 8 or 0) & 0xFF, so a top byte in an argument is ignored, and
// every result has a top byte of 0. Nothing here can fail.
#pragma once
#include <cstdint>

uint32_t RGB888_add(uint32_t a, uint32_t b);             // per channel min(a + b, 255)
uint32_t RGB888_sub(uint32_t a, uint32_t b);             // per channel max(a - b, 0)
uint32_t RGB888_average(uint32_t a, uint32_t b);         // per channel (a + b) >> 1
uint32_t RGB888_mix(uint32_t a, uint32_t b, int32_t t);  // (a * (256 - t) + b * t) >> 8, t in 0..256
uint32_t RGB888_brighten(uint32_t color, int32_t level); // add (level & 0xFF) to each channel
uint32_t RGB888_darken(uint32_t color, int32_t level);   // subtract (level & 0xFF) from each channel
uint32_t RGB888_shade(uint32_t color, int32_t level);    // darken by -level when negative, else brighten
uint32_t RGB888_make(int32_t red, int32_t green, int32_t blue);  // each masked to 8 bits
uint8_t *RGB888_toBytes(uint32_t color, uint8_t *bytes); // red, green, blue; returns bytes
uint32_t RGB888_toBGR(uint32_t color);                   // red and blue exchanged
uint32_t RGB888_fromBGR(uint32_t color);                 // the same exchange, other direction
