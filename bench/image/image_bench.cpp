// Whole-image passes of one 256 x 256 frame, each beside memcpy or memset of
// the same 256 KiB between page-aligned buffers, so their ratios can be read
// from one run. The passes between two images print where the images sit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "bench/support/placement.h"
#include "image/gentle.h"
#include "image/img.h"
#include "image/imgfx.h"

namespace {
constexpr int32_t kSide = 256;
constexpr size_t kBytes = size_t{kSide} * kSide * sizeof(uint32_t);

// A frame of random pixels, as a scene leaves them.
IMG *frame(uint32_t seed) {
    IMG *img = IMG_new();
    IMG_setSize(img, kSide, kSide);
    std::mt19937 rng(seed);
    for (int32_t i = 0; i < kSide * kSide; ++i) img->pixels[i] = rng() & 0xFFFFFF;
    return img;
}

// Frames a and b; with afterFreedBlock, made as the show's images are once
// something has freed a large block: glibc serves large blocks by mmap at
// first, raises that threshold when one is freed, and then hands out blocks of
// the screen's size from the heap, one right after the other.
struct Frames {
    explicit Frames(bool afterFreedBlock = false) {
        if (afterFreedBlock) {
            void *large = std::malloc(size_t{1} << 20);
            benchmark::DoNotOptimize(large);
            std::free(large);
        }
        a = frame(1);
        b = frame(2);
    }
    IMG *a = nullptr, *b = nullptr;
    ~Frames() {
        IMG_delete(&a);
        IMG_delete(&b);
    }
};

void BM_memcpy(benchmark::State &state) { BENCH_memcpy(state, kBytes); }
BENCHMARK(BM_memcpy);

void BM_memset(benchmark::State &state) {
    BENCH_PAGES pages(kBytes);
    for (auto _ : state) {
        std::memset(pages.destination, 0x20, kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_memset);

// Arg 1: the images made after a large block was freed, as in the show.
void BM_IMG_copy(benchmark::State &state) {
    Frames f(state.range(0) != 0);
    for (auto _ : state) {
        IMG_copy(f.a, f.b);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    BENCH_reportPlacement(state, f.b->pixels, f.a->pixels);
}
BENCHMARK(BM_IMG_copy)->Arg(0)->Arg(1);

void BM_IMG_clear(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        IMG_clear(f.b, 0x202020);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_IMG_clear);

// Repeated fades soon saturate the frame at white or black; the passes have
// no data-dependent branches, so that does not change their cost.
void BM_IMG_addColor(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        IMG_addColor(f.a, 0x030303);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_IMG_addColor);

void BM_IMG_subColor(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        IMG_subColor(f.a, 0x030303);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_IMG_subColor);

void BM_IMG_and(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        IMG_and(f.a, f.b);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    BENCH_reportPlacement(state, f.b->pixels, f.a->pixels);
}
BENCHMARK(BM_IMG_and);

void BM_IMGFX_glow3(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        IMGFX_glow3(f.a, f.b, 3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    BENCH_reportPlacement(state, f.b->pixels, f.a->pixels);
}
BENCHMARK(BM_IMGFX_glow3);

void BM_IMGFX_smooth5(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        IMGFX_smooth5(f.a, f.b);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    BENCH_reportPlacement(state, f.b->pixels, f.a->pixels);
}
BENCHMARK(BM_IMGFX_smooth5);

// The gentle mode's present step: Arg(0) a calm frame (the jump test and the
// copy of the frame shown), Arg(1) a dark and a light frame taking turns (the
// test twice and the easing).
void BM_GENTLE_ease(benchmark::State &state) {
    Frames f;
    GENTLE *gentle = GENTLE_new(kSide, kSide);
    const bool jumping = state.range(0) != 0;
    if (jumping) {
        IMG_clear(f.a, 0x202020);
        IMG_clear(f.b, 0xE0E0E0);
    }
    GENTLE_ease(gentle, f.a, 30);
    bool flip = false;
    for (auto _ : state) {
        const IMG *drawn = jumping && (flip = !flip) ? f.b : f.a;
        benchmark::DoNotOptimize(GENTLE_ease(gentle, drawn, 30));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    GENTLE_delete(&gentle);
}
BENCHMARK(BM_GENTLE_ease)->Arg(0)->Arg(1);
}  // namespace
