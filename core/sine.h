// sine.h -- one sine period in 1024 signed 16-bit entries, scaled by 32767
// (peak 32766). Angles are in 1/1024 of a turn: sin a = SINE_table[a & SINE_mask],
// cos a = SINE_table[(a + 256) & SINE_mask]. Multiply by an amplitude and shift
// right by 15 for full amplitude, by 16 for half.
#pragma once
#include <cstdint>

extern const int16_t SINE_table[1024];
inline constexpr int32_t SINE_mask = 1023;
inline constexpr int32_t SINE_size = 1024;
