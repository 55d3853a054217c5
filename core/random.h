// random.h -- the one process-wide 15-bit generator every module draws from.
// It is the Windows runtime's linear congruential generator (multiplier 214013,
// increment 2531011), carried here so every platform sees the same sequence.
#pragma once
#include <cstdint>

// Sets the shared state. The state is 1 until the first call.
void RANDOM_seed(uint32_t seed);

// One step of the generator: bits 30..16 of the new state, 0..32767.
int32_t RANDOM_rand15();

// Two draws in order: the first forms bits 29..15, the second bits 14..0;
// 0..1073741823, never negative.
int32_t RANDOM_next30();
