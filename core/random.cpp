// random.cpp -- the shared generator; its state is the module's one static.
#include "core/random.h"

namespace {
uint32_t state = 1;
}  // namespace

void RANDOM_seed(uint32_t seed) { state = seed; }

int32_t RANDOM_rand15() {
    state = state * 214013u + 2531011u;  // unsigned: wraps modulo 2^32 by definition
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

int32_t RANDOM_next30() {
    const int32_t high = RANDOM_rand15();  // two statements fix the order of the draws
    const int32_t low = RANDOM_rand15();
    return (high << 15) | low;
}
