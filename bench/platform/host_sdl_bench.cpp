// The SDL backend's present of the 256x256 screen beside the yardstick, memcpy
// of the same 256 KiB between two page-aligned buffers: the screen taken into
// a page-aligned buffer laid out as the streaming texture, and the whole
// HOST_present on SDL's dummy video driver (the screen straight into the
// locked texture, then the software renderer's copy to the window surface;
// without an X server there is no transfer to one).
#include "bench/support/placement.h"
#include "platform/bitmap.h"
#include "platform/host.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int32_t kSide = 256;

void BM_MemcpyScreen(benchmark::State &state) { BENCH_memcpy(state); }
BENCHMARK(BM_MemcpyScreen);

void BM_TakeIntoTexture(benchmark::State &state) {
    BENCH_PAGES texture(BENCH_screenBytes);
    const HOST_FRAME frame{reinterpret_cast<uint32_t *>(texture.source), kSide, kSide, false, 0};
    for (auto _ : state) {
        BITMAP_takeTexture(&frame, reinterpret_cast<uint32_t *>(texture.destination), kSide * 4);
        benchmark::DoNotOptimize(texture.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BENCH_screenBytes));
    BENCH_reportPlacement(state, texture.destination, texture.source);
}
BENCHMARK(BM_TakeIntoTexture);

void BM_PresentOnDummyDriver(benchmark::State &state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // the backend takes an invisible driver only when asked for one
    if (!HOST_createWindow("PLOVDEMO", 0, 0, kSide, kSide)) {
        state.SkipWithError("no window on the dummy video driver");
        return;
    }
    HOST_showWindow();
    BENCH_PAGES screen(BENCH_screenBytes);
    const HOST_FRAME frame{reinterpret_cast<uint32_t *>(screen.source), kSide, kSide, false, 0};
    HOST_present(&frame);  // makes the texture
    for (auto _ : state) {
        HOST_present(&frame);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BENCH_screenBytes));
}
BENCHMARK(BM_PresentOnDummyDriver);

}  // namespace
