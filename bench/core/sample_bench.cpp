// Element-wise passes over one second of sound (44100 items), the bulk of the
// tone synthesis at start-up, beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include "bench/support/placement.h"
#include "core/random.h"
#include "core/sample.h"

namespace {
constexpr int32_t kCount = 44100;

// Reseeding the shared generator gives the same items on every run for a given seed. Subtracting
// 16384 centres a 15-bit draw on zero: 0 becomes -16384 and 32767 becomes 16383.
SAMPLE *second(uint32_t seed) {
    SAMPLE *a = SAMPLE_new();
    SAMPLE_setCount(a, kCount);
    RANDOM_seed(seed);
    for (int32_t i = 0; i < kCount; ++i) a->items[i] = RANDOM_rand15() - 16384;
    return a;
}

// Both operands are built before the timed loop and freed when the benchmark returns, so neither
// cost is measured.
struct Pair {
    SAMPLE *a = second(1), *b = second(2);
    ~Pair() {
        SAMPLE_delete(&a);
        SAMPLE_delete(&b);
    }
};

void BM_memcpy(benchmark::State &state) { BENCH_memcpy(state, kCount * sizeof(int32_t)); }
BENCHMARK(BM_memcpy);

void BM_SAMPLE_add(benchmark::State &state) {
    Pair p;
    for (auto _ : state) {
        SAMPLE_add(p.a, p.b);
        // Makes the stored items count as observed; otherwise the optimizer could drop the writes
        // being timed.
        benchmark::ClobberMemory();
    }
    BENCH_reportPlacement(state, p.a->items, p.b->items);
}
BENCHMARK(BM_SAMPLE_add);

void BM_SAMPLE_multiplyBy(benchmark::State &state) {
    Pair p;
    for (auto _ : state) {
        SAMPLE_multiplyBy(p.a, p.b);
        benchmark::ClobberMemory();
    }
    BENCH_reportPlacement(state, p.a->items, p.b->items);
}
BENCHMARK(BM_SAMPLE_multiplyBy);

void BM_SAMPLE_shiftRight(benchmark::State &state) {
    Pair p;
    for (auto _ : state) {
        // The array is not refilled, so each pass shifts the result of the one before.
        SAMPLE_shiftRight(p.a, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SAMPLE_shiftRight);

void BM_SAMPLE_line(benchmark::State &state) {
    Pair p;
    for (auto _ : state) {
        // kCount - 1 is 44099, the last valid index.
        SAMPLE_line(p.a, 0, 32767, kCount - 1, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SAMPLE_line);
}  // namespace
