// Soak: the show runs through all three scenes many times over, and the heap
// stays where it was from one start of a scene to the next. The rare scenes
// come sooner because space ends most main scenes after a few frames: the
// probe presses it in every main scene once that scene has drawn `skipAfter`
// frames, except in every `fullEvery`-th main scene, which runs its 3000.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "demo/plovdemo.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "tests/demo-show/showrun.h"

namespace {

int32_t skipAfter = 0;
int32_t fullEvery = 0;

void pressSpaceInMainScenes(int32_t frame, const uint8_t *) {
    static int32_t pressedFor = -1;
    const SHOWRUN_START *start = SHOWRUN_lastStart();
    if (!start || start->scene != sceneMain) return;
    const int32_t scene = SHOWRUN_startCount();
    if (scene == pressedFor || frame < start->presents + 32 + skipAfter) return;
    pressedFor = scene;
    if (fullEvery > 0 && scene % fullEvery == 0) return;  // this one runs in full
    HEADLESS_addKey(frame, HOST_KEY_SPACE);
}

struct SoakStats {
    int32_t scenes[PLOVDEMO_sceneIds] = {};  // by currentScene
    int64_t rssMin = 0, rssMax = 0;
};

// Whether malloc's count of blocks in use is the live heap: glibc's
// per-thread cache, on unless turned off, keeps freed blocks that it counts
// as in use, so that one block freed and another made in its place can show
// as growth. ctest runs the soak with the cache off.
bool heapCountExact() {
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    return tunables && std::strstr(tunables, "glibc.malloc.tcache_count=0");
}

// Runs the soak and checks what holds for every length of it.
SoakStats soak(int32_t frames, int32_t skip, int32_t full) {
    if (!heapCountExact()) {
        ADD_FAILURE() << "run with GLIBC_TUNABLES=glibc.malloc.tcache_count=0, as ctest does";
        return SoakStats{};
    }
    skipAfter = skip;
    fullEvery = full;
    SHOWRUN_OPTIONS options;
    options.stopAfter = frames;
    options.probe = pressSpaceInMainScenes;
    options.timeoutSeconds = 3000;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    SoakStats stats;
    EXPECT_TRUE(run.complete) << "the child died: a sanitizer report or a crash";
    EXPECT_TRUE(run.stoppedByRun);
    EXPECT_EQ(run.presents, frames);

    // Scenes make their long-lived objects at their first start, before their
    // music; from then on a start of the same scene finds the same heap. The
    // first main scene starts before the key script holds anything, so its
    // heap is compared with nothing.
    bool ballSeen = false, logoSeen = false;
    std::map<std::tuple<int32_t, bool, bool>, int64_t> heap;
    for (size_t i = 2; i < run.starts.size(); ++i) {
        const SHOWRUN_START &s = run.starts[i];
        SCOPED_TRACE(testing::Message() << "start " << i << " scene " << s.scene << " after " << s.presents << " presents");
        ++stats.scenes[s.scene];
        ballSeen |= s.scene == sceneBall;
        logoSeen |= s.scene == sceneLogo;
        const auto key = std::make_tuple(s.scene, ballSeen, logoSeen);
        const auto found = heap.find(key);
        if (i > 2 && found == heap.end()) {
            heap[key] = s.heapBytes;
        } else if (i > 2) {
            EXPECT_EQ(s.heapBytes, found->second) << "live heap bytes";
        }
        if (i == 2 || s.rssKiB < stats.rssMin) stats.rssMin = s.rssKiB;
        stats.rssMax = std::max(stats.rssMax, s.rssKiB);
        // Nobody skips the rare scenes: they run their full length.
        if (i + 1 < run.starts.size() && s.scene != sceneStartUp && PLOVDEMO_sceneById(s.scene)->odds != 0) {
            const SHOWRUN_START &next = run.starts[i + 1];
            EXPECT_EQ(next.counted - s.counted, PLOVDEMO_sceneById(s.scene)->frames);
        }
    }
    // Each scene ran, and a later start shows that the rare ones ran to their end.
    for (const SCENE &scene : PLOVDEMO_scenes) EXPECT_GT(stats.scenes[scene.id], 0) << scene.name;
    if (!run.starts.empty()) {
        EXPECT_EQ(run.starts.back().scene, sceneMain);
    }
    std::printf("%d presents: %d main, %d ball, %d logo scenes; resident %lld..%lld KiB at scene starts\n", frames,
                stats.scenes[sceneMain], stats.scenes[sceneBall], stats.scenes[sceneLogo],
                static_cast<long long>(stats.rssMin), static_cast<long long>(stats.rssMax));
    return stats;
}

TEST(Soak, ThousandsOfFramesThroughAllThreeScenesOnAFlatHeap) {
    soak(7000, 3, 0);
}

// By hand, ideally in the sanitizer build:
//   tests_demo_show --gtest_also_run_disabled_tests --gtest_filter=Soak.DISABLED_*
TEST(Soak, DISABLED_HundredThousandFramesWithFullMainScenes) {
    const SoakStats stats = soak(100000, 100, 20);
    EXPECT_GE(stats.scenes[sceneBall], 2);
    EXPECT_GE(stats.scenes[sceneLogo], 2);
}

}  // namespace
