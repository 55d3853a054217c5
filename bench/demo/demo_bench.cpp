// Costs of the show on the headless host, where sleeping is free: a frame of
// each scene with its overlays, presentation, key handling and pacing; the
// fixed cost of a frame with nothing drawn; start-up; the music mix of a scene
// start. Each time is also given as a share of the 33 ms frame budget
// ("budget%"), and a memcpy of the 256 KiB screen between page-aligned
// buffers runs beside them so that figures from different machines compare.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "bench/support/placement.h"
#include "core/random.h"
#include "demo/plovdemo.h"
#include "image/img.h"
#include "platform/headless.h"

namespace {

constexpr double kBudgetSeconds = 1.0 / 30.0;

// Times the loop on the wall clock and reports the share of the frame budget.
class Budget {
public:
    Budget() : start_(std::chrono::steady_clock::now()) {}
    void report(benchmark::State &state) const {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double perIteration = state.iterations() ? seconds / static_cast<double>(state.iterations()) : 0.0;
        state.counters["budget%"] = 100.0 * perIteration / kBudgetSeconds;
    }
private:
    std::chrono::steady_clock::time_point start_;
};

// Start-up once for all the frame benchmarks, after a large block has been
// freed as a host's own start-up may do: glibc then hands out the show's
// images from the heap one right after the other, where their placement is
// worst unless the image module aligns them.
void ensureShow() {
    if (framePacer) return;
    void *large = std::malloc(size_t{4} << 20);
    benchmark::DoNotOptimize(large);
    std::free(large);
    HEADLESS_reset();
    PLOVDEMO_init();
}

// Runs frames of a scene through the show's skeleton, its counter as the scene
// loop counts it (first down to last, then again from first).
void runFrames(benchmark::State &state, void (*drawFrame)(int32_t), int32_t first, int32_t last) {
    int32_t n = first;
    Budget budget;
    for (auto _ : state) {
        PLOVDEMO_runFrame(drawFrame, n);
        n = n > last ? n - 1 : first;
    }
    budget.report(state);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The yardstick (bench/support/placement.h).
void BM_ScreenMemcpy(benchmark::State &state) {
    Budget budget;
    BENCH_memcpy(state);
    budget.report(state);
}

// IMG_copy between the show's own images as start-up made them: arg 0 the
// screen into the glow image, arg 1 the glow image into the blur image. The
// filters read one of these images and write the next in the same way.
void BM_ShowImageCopy(benchmark::State &state) {
    ensureShow();
    const IMG *source = state.range(0) == 0 ? screen : glowImage;
    IMG *destination = state.range(0) == 0 ? glowImage : blurImage;
    Budget budget;
    for (auto _ : state) {
        IMG_copy(source, destination);
        benchmark::ClobberMemory();
    }
    budget.report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BENCH_screenBytes));
    BENCH_reportPlacement(state, destination->pixels, source->pixels);
}

// Start-up: window, images, palette, fonts, the 96 tones each shown as a
// frame, the first music. Every run builds everything anew and keeps the old
// objects (the show never frees them), so only a few runs are made.
void BM_StartUp(benchmark::State &state) {
    Budget budget;
    for (auto _ : state) {
        HEADLESS_reset();
        PLOVDEMO_init();
    }
    budget.report(state);
}

// Present, clear, keys and pacing, with nothing drawn.
void BM_EmptyFrame(benchmark::State &state) {
    ensureShow();
    clearMode = 0;
    glowOn = blurOn = 0;
    runFrames(state, [](int32_t) { PLOVDEMO_present(); }, 1, 1);
}

// A frame of the scene in row arg 0 of the scene table, started as the loop
// starts it, its counter running as the loop runs it; the scene's end after.
// Main: rasters, scroller and waves, 16384 dots, the icon, the overlays (rate
// on), presentation. Ball: one ball of random place, size (radius 0..127) and
// colour on the fading picture, the logo picture over it, the overlays. Logo:
// the 8192-segment mesh copied, coloured, drawn and recomputed; the flying
// logo; presentation.
void BM_SceneFrame(benchmark::State &state) {
    ensureShow();
    const SCENE &scene = PLOVDEMO_scenes[state.range(0)];
    state.SetLabel(scene.name);
    scene.start();
    showRate = scene.id == sceneMain;
    runFrames(state, scene.frame, PLOVDEMO_firstFrame(scene), scene.last);
    if (scene.id == sceneMain) BENCH_reportPlacement(state, glowImage->pixels, screen->pixels);  // the glow's source and destination
    showRate = 0;
    if (scene.end) scene.end();
}

// Times every run of a scene start's music and reports the longest beside the mean.
template <typename Before>
void timeMusic(benchmark::State &state, Before before) {
    ensureShow();
    musicOff = 0;
    double longest = 0.0;
    Budget budget;
    for (auto _ : state) {
        before();
        const auto start = std::chrono::steady_clock::now();
        PLOVDEMO_startMusic();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > longest) longest = seconds;
    }
    budget.report(state);
    state.counters["max_us"] = 1e6 * longest;
}

// A scene start's music: four one-second patterns mixed into the previous
// second, divided by four, handed to the sound output. Each run draws on from
// where the last one left the generator, so the runs mix the patterns as the
// show's scene starts do.
void BM_SceneMusicMix(benchmark::State &state) {
    timeMusic(state, [] {});
}

// The first seed after which a scene start's music draws four decayed
// patterns of eight beats: the costliest mix there is (32 hits, each followed
// by a decay and a rotation of the whole second).
uint32_t worstMusicSeed() {
    for (uint32_t seed = 1;; ++seed) {
        RANDOM_seed(seed);
        bool worst = true;
        for (int32_t pass = 0; pass < 4 && worst; ++pass) {
            const bool decayedBeats = RANDOM_next30() % 8 == 3;
            for (int32_t draw = 0; draw < 5; ++draw) RANDOM_rand15();  // instrument, rotation
            worst = decayedBeats && RANDOM_rand15() % 4 == 3;           // eight beats
        }
        if (worst) return seed;
    }
}

void BM_SceneMusicMixWorst(benchmark::State &state) {
    const uint32_t seed = worstMusicSeed();
    timeMusic(state, [seed] { RANDOM_seed(seed); });
    state.counters["seed"] = seed;
}

}  // namespace

BENCHMARK(BM_ScreenMemcpy);
BENCHMARK(BM_ShowImageCopy)->Arg(0)->Arg(1);
BENCHMARK(BM_StartUp)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrame)->DenseRange(0, PLOVDEMO_sceneCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneMusicMix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneMusicMixWorst)->Unit(benchmark::kMicrosecond);
