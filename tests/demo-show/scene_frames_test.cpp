// Frames of each scene pinned by their hashes, under fixed key scripts: a
// scene that draws its random values in another order, or from another place
// of the generator, presents other frames from its first one on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "demo/plovdemo.h"
#include "platform/host.h"
#include "tests/demo-show/showrun.h"

namespace {

struct Script {
    const char *name;
    std::vector<std::pair<int32_t, uint32_t>> keys;  // (presented frames, key), as SHOWRUN_OPTIONS
    int32_t firstScene;                              // as SHOWRUN_OPTIONS
};

// Space at 208 leads to the ball scene, at 206 to the logo scene
// (sequence_test.cpp); G, B and 8 draw nothing from the generator.
const Script kScripts[] = {
    {"no keys", {}, 0},
    {"glow, blur, rate", {{120, 'G'}, {140, 'B'}, {160, '8'}}, 0},
    {"space to the balls", {{208, HOST_KEY_SPACE}}, 0},
    {"space to the logo", {{206, HOST_KEY_SPACE}}, 0},
    {"balls first", {}, sceneBall},
    {"logo first", {}, sceneLogo},
    {"main first", {}, sceneMain},  // the show as without a chosen scene
};

struct Pinned {
    int32_t  script;  // index in kScripts
    int32_t  scene;   // the scene the frame belongs to
    int32_t  frame;   // presents, the start-up picture being 1
    uint64_t hash;    // SHOWRUN_hash of the presented bitmap
};

// Recorded from the show, whose frames were checked against an independent
// model of it. Each scene's first and last frames, and some between.
constexpr Pinned kPinned[] = {
    {0, sceneStartUp, 1, 0xf9075f1ac119bda0},
    {0, sceneMain, 130, 0x7d8071a3aed4f43d},      // the first main frame
    {0, sceneMain, 131, 0x9a79c359288e3294},
    {0, sceneMain, 1600, 0xf58c2b6d5788f4b7},
    {0, sceneMain, 3129, 0x0f021db3fa2c5e96},     // its last
    {0, sceneMain, 3162, 0xbaed4b207817ad0f},     // the second main scene's first
    {1, sceneMain, 200, 0x408608ffc30ed06c},
    {1, sceneMain, 420, 0xac1815f00cc9988c},
    {2, sceneBall, 210, 0x531dde3a122470ee},      // the first ball frame: no fade before it
    {2, sceneBall, 211, 0x10904e3c19f90e27},
    {2, sceneBall, 600, 0x29b6da6433c2648e},
    {2, sceneBall, 959, 0xb1ed2426632211de},      // its last
    {3, sceneLogo, 240, 0x9baf2fe7af535cef},      // the first logo frame, after its fade
    {3, sceneLogo, 241, 0x23ee326974d8ccc8},
    {3, sceneLogo, 500, 0x232f4feda221f0bf},
    {3, sceneLogo, 740, 0xc9def2ed47b5920b},      // its last
    {4, sceneStartUp, 97, 0x2f5bbe2ed841c06d},    // start-up as always
    {4, sceneBall, 98, 0xa0647adf74c6a987},       // the first ball frame, right after start-up
    {4, sceneBall, 847, 0x6170249702d1f3bd},      // its last
    {4, sceneMain, 880, 0xc126d53a968b7401},      // then the loop goes on: the main scene's first
    {5, sceneStartUp, 97, 0x2f5bbe2ed841c06d},
    {5, sceneLogo, 130, 0x9baf2fe7af535cef},      // the first logo frame, after its fade: as at 240 above
    {5, sceneLogo, 630, 0x27383286af53ca32},      // its last
    {5, sceneMain, 663, 0x691f5fa50dadb0ad},      // the main scene's first
    {6, sceneMain, 130, 0x7d8071a3aed4f43d},      // as without it, and after the odds of the
    {6, sceneMain, 3162, 0xbaed4b207817ad0f},     // rare scenes too
};

// The scene that was running when a frame was presented: that of the last
// sound start made before it.
int32_t sceneOf(const SHOWRUN_RESULT &run, int32_t frame) {
    int32_t scene = -1;
    for (const SHOWRUN_START &s : run.starts)
        if (s.presents < frame) scene = s.scene;
    return scene;
}

TEST(SceneFrames, PinnedHashesOfEachScene) {
    for (int32_t script = 0; script < static_cast<int32_t>(std::size(kScripts)); ++script) {
        SCOPED_TRACE(kScripts[script].name);
        SHOWRUN_OPTIONS options;
        options.keys = kScripts[script].keys;
        options.firstScene = kScripts[script].firstScene;
        options.hashFrames = true;
        for (const Pinned &p : kPinned)
            if (p.script == script && p.frame > options.stopAfter) options.stopAfter = p.frame;
        const SHOWRUN_RESULT run = SHOWRUN_run(options);
        ASSERT_TRUE(run.complete);
        ASSERT_EQ(run.frameHashes.size(), static_cast<size_t>(options.stopAfter));
        for (const Pinned &p : kPinned) {
            if (p.script != script) continue;
            const uint64_t got = run.frameHashes[static_cast<size_t>(p.frame - 1)];
            char row[96];
            std::snprintf(row, sizeof row, "{%d, %d, %d, 0x%016" PRIx64 "}", script, sceneOf(run, p.frame), p.frame, got);
            SCOPED_TRACE(row);  // the row as recorded now
            EXPECT_EQ(sceneOf(run, p.frame), p.scene);
            EXPECT_EQ(got, p.hash);
        }
    }
}

#ifdef PLOVDEMO_CAPTURE
// The recorder's --scene starts the show as PLOVDEMO_setFirstScene does: its
// frames are the pinned ones of the runs above that start with a chosen
// scene, whose first frames are that scene's own.
TEST(SceneFrames, RecorderSceneOptionGivesThePinnedFrames) {
    for (int32_t script = 0; script < static_cast<int32_t>(std::size(kScripts)); ++script) {
        const Script &s = kScripts[script];
        if (s.firstScene == 0) continue;
        ASSERT_TRUE(s.keys.empty());
        const char *name = PLOVDEMO_sceneById(s.firstScene)->name;
        SCOPED_TRACE(name);
        int32_t frames = 0;
        for (const Pinned &p : kPinned)
            if (p.script == script && p.frame > frames) frames = p.frame;
        const std::string path = testing::TempDir() + "plovdemo-scene-" + name + "-" + std::to_string(getpid());
        const std::string command = std::string(PLOVDEMO_CAPTURE) + " --quiet --scene " + name + " --frames " +
                                    std::to_string(frames) + " --frame-hashes " + path;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<uint64_t> hashes;
        if (FILE *file = std::fopen(path.c_str(), "r")) {
            int32_t frame = 0;
            uint64_t hash = 0;
            while (std::fscanf(file, "%d %" SCNx64, &frame, &hash) == 2 && frame == static_cast<int32_t>(hashes.size()) + 1)
                hashes.push_back(hash);
            std::fclose(file);
        }
        std::remove(path.c_str());
        ASSERT_EQ(hashes.size(), static_cast<size_t>(frames));
        for (const Pinned &p : kPinned) {
            if (p.script == script) {
                EXPECT_EQ(hashes[static_cast<size_t>(p.frame - 1)], p.hash) << "frame " << p.frame;
            }
        }
    }
}
#endif

}  // namespace
