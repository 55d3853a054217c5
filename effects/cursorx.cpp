// cursorx.cpp -- wrapping phase counter.
#include "effects/cursorx.h"

#include <new>

#include "core/wrap.h"

namespace {
// This module reports nothing at all: failures only return 0.

bool usable(const CURSORX *counter) { return counter && counter->period > 0; }

// n reduced into 0 .. period - 1. Taken in 64 bits so that a sum of two 32-bit
// fields reduces exactly; this is also what repeated adding or subtracting of
// the period arrives at, without looping for a far-off value.
// A value at most one period past the range, as stepping and advancing make
// it, takes a subtraction instead of a division (a division per line of a
// sine distortion is a good part of its cost).
int32_t reduce(int64_t n, int32_t period) {
    if (n >= 0 && n < int64_t{2} * period) return static_cast<int32_t>(n < period ? n : n - period);
    int64_t r = n % period;
    return static_cast<int32_t>(r < 0 ? r + period : r);
}
}  // namespace

CURSORX *CURSORX_new() {
    CURSORX *counter = new (std::nothrow) CURSORX{};
    if (!counter) return nullptr;
    counter->period = 1024;
    counter->speed = 1;
    counter->increment = 2;
    return counter;
}

void CURSORX_delete(CURSORX **counter) {
    if (!counter) return;
    delete *counter;
    *counter = nullptr;
}

int32_t CURSORX_update(CURSORX *counter) {
    if (!usable(counter)) return 0;
    counter->value = reduce(int64_t{counter->base} + counter->offset, counter->period);
    return counter->value;
}

int32_t CURSORX_step(CURSORX *counter) {
    if (!usable(counter)) return 0;
    counter->base = reduce(int64_t{counter->base} + counter->speed, counter->period);
    return CURSORX_update(counter);
}

int32_t CURSORX_advance(CURSORX *counter) {
    if (!usable(counter)) return 0;
    counter->offset = wrapAdd(counter->offset, counter->increment);
    return CURSORX_update(counter);
}

int32_t CURSORX_setOffset(CURSORX *counter, int32_t offset) {
    if (!usable(counter)) return 0;
    counter->offset = offset;
    return CURSORX_update(counter);
}

int32_t CURSORX_setBase(CURSORX *counter, int32_t base) {
    if (!usable(counter)) return 0;
    counter->base = reduce(base, counter->period);
    return CURSORX_update(counter);
}

int32_t CURSORX_setPeriod(CURSORX *counter, int32_t period) {
    if (!counter || period < 0) return 0;
    counter->period = period;
    return CURSORX_setBase(counter, counter->base);
}

int32_t CURSORX_restart(CURSORX *counter, int32_t base) {
    if (!usable(counter)) return 0;
    counter->offset = 0;
    return CURSORX_setBase(counter, base);
}

int32_t CURSORX_set(CURSORX *counter, int32_t period, int32_t base, int32_t speed, int32_t offset,
                    int32_t increment) {
    if (!counter || period < 0) return 0;
    CURSORX_setPeriod(counter, period);
    CURSORX_setBase(counter, base);
    const int32_t value = CURSORX_setOffset(counter, offset);
    counter->speed = speed;
    counter->increment = increment;
    return value;
}

bool CURSORX_copyInto(const CURSORX *source, CURSORX *destination) {
    if (!source || !destination) return false;
    destination->period = source->period;
    destination->base = source->base;
    destination->speed = source->speed;
    destination->offset = source->offset;
    destination->increment = source->increment;
    return true;
}

CURSORX *CURSORX_clone(const CURSORX *source) {
    if (!source) return nullptr;
    CURSORX *clone = CURSORX_new();
    if (clone) CURSORX_copyInto(source, clone);
    return clone;
}
