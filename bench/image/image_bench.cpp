// Whole-image passes of one 256 x 256 frame, each beside memcpy or memset of
// the same 256 KiB, so their ratios can be read from one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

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

struct Frames {
    IMG *a = frame(1), *b = frame(2);
    ~Frames() {
        IMG_delete(&a);
        IMG_delete(&b);
    }
};

void BM_memcpy(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        std::memcpy(f.b->pixels, f.a->pixels, kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_memcpy);

void BM_memset(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        std::memset(f.b->pixels, 0x20, kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_memset);

void BM_IMG_copy(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        IMG_copy(f.a, f.b);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_IMG_copy);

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
}
BENCHMARK(BM_IMG_and);

void BM_IMGFX_glow3(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        IMGFX_glow3(f.a, f.b, 3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_IMGFX_glow3);

void BM_IMGFX_smooth5(benchmark::State &state) {
    Frames f;
    for (auto _ : state) {
        IMGFX_smooth5(f.a, f.b);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_IMGFX_smooth5);
}  // namespace
