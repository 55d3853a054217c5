// framebench.cpp -- web-framebench: the frame work of each scene on the
// headless host (sleeping is free), built natively and with Emscripten so that
// bench/web/run.sh can give the browser's time as a ratio to the native one
// measured in the same run. A copy of the 256 KiB screen runs beside them as a
// reference that does not depend on the show. Prints one line per measurement,
// "NAME MICROSECONDS_PER_FRAME", and with Asyncify also the round trip of a
// zero-length sleep and a main scene frame after a frame's idle time.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "demo/plovdemo.h"
#include "platform/headless.h"

#if defined(__EMSCRIPTEN__) && defined(PLOVDEMO_ASYNCIFY)
#include <emscripten.h>

// Gives the thread back and resumes in the same task's microtasks: what is
// left of a sleep once the browser's timer is taken out of it.
EM_ASYNC_JS(void, yieldNow, (), { await Promise.resolve(); });
// Gives the thread back for a frame's idle time at 30 frames a second, as
// the page's show does between two frames.
EM_ASYNC_JS(void, idleFrame, (), { await new Promise((resolve) => setTimeout(resolve, 30)); });
#define FRAMEBENCH_IDLE 1
#elif !defined(__EMSCRIPTEN__)
#include <thread>

// The native twin: the thread sleeps for a frame's idle time.
namespace {
void idleFrame() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }
}  // namespace
#define FRAMEBENCH_IDLE 1
#endif

namespace {

double nowMicros() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The best of five runs of `frames` frames through the show's skeleton, the
// counter as the scene loop counts it.
double timeFrames(void (*drawFrame)(int32_t), int32_t first, int32_t last, int32_t frames) {
    double best = 1e30;
    int32_t n = first;
    for (int32_t run = 0; run < 5; ++run) {
        const double start = nowMicros();
        for (int32_t i = 0; i < frames; ++i) {
            PLOVDEMO_runFrame(drawFrame, n);
            n = n > last ? n - 1 : first;
        }
        const double each = (nowMicros() - start) / frames;
        if (each < best) best = each;
    }
    return best;
}

// Both buffers start on a page, so the copy's speed does not hang on where the
// heap would have put them (a destination a few bytes past the source modulo
// 4 KiB slows memcpy many times over on some machines).
alignas(4096) uint32_t copyFrom[256 * 256];
alignas(4096) uint32_t copyTo[256 * 256];

double timeCopy() {
    double best = 1e30;
    for (int32_t run = 0; run < 5; ++run) {
        const double start = nowMicros();
        for (int32_t i = 0; i < 200; ++i) {
            copyFrom[i] = static_cast<uint32_t>(i);
            std::memcpy(copyTo, copyFrom, sizeof copyFrom);
        }
        const double each = (nowMicros() - start) / 200;
        if (copyTo[7] == 7 && each < best) best = each;
    }
    return best;
}

}  // namespace

int main() {
    HEADLESS_reset();
    PLOVDEMO_init();
    std::printf("copy %.2f\n", timeCopy());
    // Every scene of the table, the main one with the rate overlay on.
    for (const SCENE &scene : PLOVDEMO_scenes) {
        scene.start();
        showRate = scene.id == sceneMain;
        std::printf("%s %.2f\n", scene.name,
                    timeFrames(scene.frame, PLOVDEMO_firstFrame(scene), scene.last, 100));
        showRate = 0;
        if (scene.end) scene.end();
    }
#if defined(__EMSCRIPTEN__) && defined(PLOVDEMO_ASYNCIFY)
    // A main scene frame that also unwinds to the browser and back from inside
    // the frame, as every sleep of the show does.
    const SCENE &mainScene = *PLOVDEMO_sceneById(sceneMain);
    mainScene.start();
    std::printf("main+yield %.2f\n", timeFrames([](int32_t n) { PLOVDEMO_mainFrame(n); yieldNow(); },
                                                PLOVDEMO_firstFrame(mainScene), mainScene.last, 100));
    std::printf("main-again %.2f\n", timeFrames(mainScene.frame, PLOVDEMO_firstFrame(mainScene), mainScene.last, 100));
    mainScene.end();
#endif
#if defined(FRAMEBENCH_IDLE)
    // The main scene frame after 30 ms given away, timed alone: what the
    // browser's work in between (painting, timers), or the machine's, leaves
    // of the caches; the native run gives the machine's share.
    {
        const SCENE &mainScene = *PLOVDEMO_sceneById(sceneMain);
        mainScene.start();
        double total = 0.0;
        int32_t n = PLOVDEMO_firstFrame(mainScene);
        for (int32_t i = 0; i < 60; ++i) {
            idleFrame();
            const double start = nowMicros();
            PLOVDEMO_runFrame(mainScene.frame, n);
            total += nowMicros() - start;
            n = n > mainScene.last ? n - 1 : PLOVDEMO_firstFrame(mainScene);
        }
        std::printf("main-after-idle %.2f\n", total / 60);
        mainScene.end();
    }
#endif
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
