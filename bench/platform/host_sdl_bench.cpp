// The SDL backend's present of the 256x256 screen beside the yardstick, memcpy
// of the same 256 KiB between two page-aligned buffers: the conversion alone,
// into a page-aligned buffer laid out as the streaming texture, and the whole
// HOST_blitBitmap on SDL's dummy video driver (the conversion straight into
// the locked texture, then the software renderer's copy to the window surface;
// without an X server there is no transfer to one).
#include "bench/support/placement.h"
#include "platform/host.h"
#include "platform/host_sdl.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int32_t kSide = 256;
constexpr size_t kBitmapBytes = size_t{kSide} * kSide * 3;

void BM_MemcpyScreen(benchmark::State &state) { BENCH_memcpy(state); }
BENCHMARK(BM_MemcpyScreen);

void BM_ConvertToTexture(benchmark::State &state) {
    BENCH_PAGES bits(kBitmapBytes), texture(BENCH_screenBytes);
    for (auto _ : state) {
        SDLHOST_convert(bits.source, kSide, kSide, texture.destination, kSide * 4);
        benchmark::DoNotOptimize(texture.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BENCH_screenBytes));
    BENCH_reportPlacement(state, texture.destination, bits.source);
}
BENCHMARK(BM_ConvertToTexture);

void BM_PresentOnDummyDriver(benchmark::State &state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // the backend takes an invisible driver only when asked for one
    if (!HOST_createWindow("PLOVDEMO", 0, 0, kSide, kSide)) {
        state.SkipWithError("no window on the dummy video driver");
        return;
    }
    HOST_showWindow();
    BENCH_PAGES bits(kBitmapBytes);
    HOST_blitBitmap(bits.source, kSide, kSide);  // makes the texture
    for (auto _ : state) {
        HOST_blitBitmap(bits.source, kSide, kSide);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BENCH_screenBytes));
}
BENCHMARK(BM_PresentOnDummyDriver);

}  // namespace
