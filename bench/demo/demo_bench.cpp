// Costs of the show on the headless host, where sleeping is free: a frame of
// each scene with its overlays, presentation, key handling and pacing; the
// fixed cost of a frame with nothing drawn; start-up; the music mix of a scene
// start. Each time is also given as a share of the 33 ms frame budget
// ("budget%"), and a memcpy of the 256 KiB screen runs beside them so that
// figures from different machines compare.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/random.h"
#include "core/sine.h"
#include "demo/fps.h"
#include "demo/plovdemo.h"
#include "effects/ball3d.h"
#include "effects/sinedots.h"
#include "image/img.h"
#include "platform/headless.h"
#include "platform/winkbd.h"
#include "vector/lfont.h"
#include "vector/logofly.h"
#include "vector/vec2d.h"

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

void ensureShow() {
    if (framePacer) return;
    HEADLESS_reset();
    PLOVDEMO_init();
}

// The frame skeleton around a scene's drawing, as the scene loop runs it.
template <typename Draw>
void frame(Draw draw) {
    FPS_beginFrame(framePacer);
    draw();
    WINKBD_poll(keyboard);
    PLOVDEMO_handleKey(keyboard);
    FPS_endFrame(framePacer);
    FPS_sleep(framePacer);
}

void BM_ScreenMemcpy(benchmark::State &state) {
    std::vector<uint32_t> from(256 * 256, 0x123456), to(256 * 256);
    Budget budget;
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    budget.report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256 * 1024);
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
    Budget budget;
    for (auto _ : state) frame([] { PLOVDEMO_present(); });
    budget.report(state);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void mainSceneFrame(int32_t n) {
    if (rastersOn) PLOVDEMO_drawRasters();
    if (scrollerOn) PLOVDEMO_drawScroller();
    SINEDOTS_step(sineDots);
    SINEDOTS_draw(sineDots, screen);
    iconFont->character = iconIndex;
    iconFont->angle = n;
    iconFont->scale->x = iconFont->scale->y = 4;
    iconFont->position->x = 128;
    iconFont->position->y = 42;
    LFONT_drawCharRandomColor(iconFont);
    PLOVDEMO_drawPointer();
    PLOVDEMO_drawRate();
    PLOVDEMO_drawTitle();
    PLOVDEMO_present();
}

// A frame of the main scene: rasters, scroller and waves, 16384 dots, the
// icon, the overlays (rate on), presentation.
void BM_MainSceneFrame(benchmark::State &state) {
    ensureShow();
    clearMode = 0;
    glowOn = blurOn = trailsOn = 0;
    showRate = 1;
    PLOVDEMO_setupRasters();
    PLOVDEMO_setupScroller();
    if (!sineDots) {
        sineDots = SINEDOTS_new();
        SINEDOTS_setCount(sineDots, 16384);
        sineDots->color = 0x000700;
    }
    iconIndex = 0;
    int32_t n = 3000;
    Budget budget;
    for (auto _ : state) {
        frame([n] { mainSceneFrame(n); });
        n = n > 1 ? n - 1 : 3000;
    }
    budget.report(state);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    showRate = 0;
}

// A frame of the ball scene: one ball of random place, size (radius 0..127)
// and colour on the fading picture, the logo picture over it, the overlays.
void BM_BallSceneFrame(benchmark::State &state) {
    ensureShow();
    clearMode = 3;
    trailsOn = 1;
    glowOn = blurOn = 0;
    fadeStep = 0x101010;
    if (!ball) {
        ball = BALL3D_new();
        ball->target = screen;
        ball->light[0] = ball->light[1] = ball->light[2] = 10;
    }
    int32_t n = 750;
    Budget budget;
    for (auto _ : state) {
        frame([n] {
            ball->color = static_cast<uint32_t>(RANDOM_next30()) & 0x7F7F7Fu;
            ball->x = RANDOM_next30() % width;
            ball->y = RANDOM_next30() % height;
            ball->radius = (RANDOM_next30() % width) / 2;
            BALL3D_draw(ball);
            ball->light[0] = (SINE_table[(5 * n) & 1023] * 10) >> 15;
            ball->light[1] = (SINE_table[(3 * n) & 1023] * 10) >> 15;
            ball->light[2] = (SINE_table[(7 * n) & 1023] * 10) >> 15;
            IMG_blit(logoPicture, screen, 0, 0, 64, 64, logoPicture->width, logoPicture->height);
            PLOVDEMO_drawPointer();
            PLOVDEMO_drawRate();
            PLOVDEMO_present();
        });
        n = n > 1 ? n - 1 : 750;
    }
    budget.report(state);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A frame of the logo scene: the 8192-segment mesh copied, coloured, drawn
// and recomputed; the flying logo; presentation.
void BM_LogoSceneFrame(benchmark::State &state) {
    ensureShow();
    clearMode = 0;
    glowOn = blurOn = trailsOn = 0;
    PLOVDEMO_setupMesh();
    PLOVDEMO_updateMesh();  // so that the first frame draws a real net
    Budget budget;
    for (auto _ : state) {
        frame([] {
            PLOVDEMO_drawMesh();
            PLOVDEMO_updateMesh();
            PLOVDEMO_drawRate();
            LOGOFLY_draw(flyingLogo);
            LOGOFLY_step(flyingLogo);
            PLOVDEMO_present();
        });
    }
    budget.report(state);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A scene start's music: four one-second patterns mixed into the previous
// second, divided by four, handed to the sound output.
void BM_SceneMusicMix(benchmark::State &state) {
    ensureShow();
    musicOff = 0;
    Budget budget;
    for (auto _ : state) PLOVDEMO_startMusic();
    budget.report(state);
}

}  // namespace

BENCHMARK(BM_ScreenMemcpy);
BENCHMARK(BM_StartUp)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BallSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogoSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneMusicMix)->Unit(benchmark::kMicrosecond);
