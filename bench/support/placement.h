// placement.h -- where a benchmark's buffers sit, and the yardstick beside
// which the benchmarks give their figures: memcpy of the 256 KiB screen
// between two page-aligned buffers of its own.
//
// On some machines a copy runs many times slower when the destination sits a
// few bytes after the source modulo 4 KiB (the loads wait on stores they only
// seem to depend on). A yardstick on heap buffers lands there by chance, so
// every benchmark that reads one buffer and writes another prints the
// placement it measured as the "placement" counter: (destination - source)
// mod 4096.
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

constexpr size_t BENCH_pageBytes = 4096;
constexpr size_t BENCH_screenBytes = 256 * 256 * 4;

inline int64_t BENCH_placement(const void *destination, const void *source) {
    const uintptr_t d = reinterpret_cast<uintptr_t>(destination), s = reinterpret_cast<uintptr_t>(source);
    return static_cast<int64_t>((d - s) & (BENCH_pageBytes - 1));
}

inline void BENCH_reportPlacement(benchmark::State &state, const void *destination, const void *source) {
    state.counters["placement"] = static_cast<double>(BENCH_placement(destination, source));
}

// Two page-aligned buffers of `bytes` each (placement 0), the source filled
// with a pattern, the destination zeroed; owned.
struct BENCH_PAGES {
    explicit BENCH_PAGES(size_t bytes) : bytes(bytes) {
        const size_t rounded = (bytes + BENCH_pageBytes - 1) / BENCH_pageBytes * BENCH_pageBytes;
        source = static_cast<uint8_t *>(std::aligned_alloc(BENCH_pageBytes, rounded));
        destination = static_cast<uint8_t *>(std::aligned_alloc(BENCH_pageBytes, rounded));
        if (!source || !destination) std::abort();
        for (size_t i = 0; i < bytes; ++i) source[i] = static_cast<uint8_t>(i * 7 + 1);
        std::memset(destination, 0, bytes);
    }
    ~BENCH_PAGES() {
        std::free(source);
        std::free(destination);
    }
    BENCH_PAGES(const BENCH_PAGES &) = delete;
    BENCH_PAGES &operator=(const BENCH_PAGES &) = delete;
    uint8_t *source = nullptr;
    uint8_t *destination = nullptr;
    size_t bytes;
};

// The yardstick: memcpy of `bytes` (the screen's by default) between page-aligned buffers.
inline void BENCH_memcpy(benchmark::State &state, size_t bytes = BENCH_screenBytes) {
    BENCH_PAGES pages(bytes);
    for (auto _ : state) {
        std::memcpy(pages.destination, pages.source, bytes);
        benchmark::DoNotOptimize(pages.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    BENCH_reportPlacement(state, pages.destination, pages.source);
}
