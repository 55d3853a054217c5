// The present's conversion of the 256x256 screen beside a plain copy of the
// same bytes, and the platform's share of every frame on the headless host.
#include "image/img.h"
#include "platform/headless.h"
#include "platform/windpy.h"
#include "platform/winkbd.h"
#include "platform/winmain.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support/placement.h"

namespace {

constexpr int32_t kSide = 256;
constexpr size_t kPixels = static_cast<size_t>(kSide) * kSide;

std::vector<uint32_t> screenPixels() {
    std::vector<uint32_t> pixels(kPixels);
    std::mt19937 random(1);
    for (uint32_t &p : pixels) p = random() & 0xFFFFFFu;
    return pixels;
}

void BM_Convert24BottomUp(benchmark::State &state) {
    std::vector<uint32_t> pixels = screenPixels();
    std::vector<uint8_t> bits(kPixels * 3);
    for (auto _ : state) {
        WINDPY_convert(pixels.data(), kSide, kSide, bits.data());
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels * 4));
    BENCH_reportPlacement(state, bits.data(), pixels.data());
}
BENCHMARK(BM_Convert24BottomUp);

// The yardstick: memcpy of the 256 KiB screen between page-aligned buffers.
void BM_MemcpyScreen(benchmark::State &state) { BENCH_memcpy(state); }
BENCHMARK(BM_MemcpyScreen);

// Clear, present, poll and pump, as every frame does them.
void BM_HeadlessFrame(benchmark::State &state) {
    HEADLESS_reset();
    WINDPY *display = WINDPY_new();
    WINKBD *keyboard = WINKBD_new();
    IMG *screen = IMG_new();
    IMG_setSize(screen, kSide, kSide);
    for (auto _ : state) {
        IMG_clear(screen, 0x102030u);
        WINDPY_present(display, screen);
        WINKBD_poll(keyboard);
        WINMAIN_pumpMessage();
        keyboard->keyBuffer[0] = 0;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    IMG_delete(&screen);
    WINKBD_delete(&keyboard);
    WINDPY_delete(&display);
}
BENCHMARK(BM_HeadlessFrame);

}  // namespace
