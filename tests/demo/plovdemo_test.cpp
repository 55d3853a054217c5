// Key commands, pause and fade-out on the headless host, and the scroll text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/fps.h"
#include "demo/plovdemo.h"
#include "image/img.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/windpy.h"
#include "platform/winkbd.h"

namespace {

// The key half of the frame skeleton: poll, then handle (which pumps one message).
void keyStep() {
    WINKBD_poll(keyboard);
    PLOVDEMO_handleKey(keyboard);
}

// The switches as the show starts with them, and no key pending.
void resetKeysAndSwitches() {
    WINKBD_pendingKey = 0;
    if (keyboard) keyboard->keyBuffer[0] = 0;
    scrollerOn = rastersOn = trailsOn = 1;
    showRate = blurOn = glowOn = musicOff = paused = skipRequested = gentleOn = 0;
    clearMode = 0;
    clearColor = 0;
}

class Keys : public ::testing::Test {
protected:
    void SetUp() override {
        HEADLESS_reset();
        display = WINDPY_new();
        keyboard = WINKBD_new();
        screen = IMG_new();
        IMG_setSize(screen, width, height);
        framePacer = FPS_new();
        framePacer->targetRate = 30;
        resetKeysAndSwitches();
    }
    // The next test finds the globals as the show starts with them.
    void TearDown() override {
        IMG_delete(&screen);
        FPS_delete(&framePacer);
        WINDPY_delete(&display);
        resetKeysAndSwitches();
    }
};

TEST_F(Keys, ActsInTheFrameAfterThePumpDeliveredIt) {
    HEADLESS_addKey(0, 'W');
    keyStep();  // the pump delivers the key-down
    EXPECT_EQ(clearMode, 0);
    keyStep();  // the poll turns it into "W", the handler acts
    EXPECT_EQ(clearMode, 1);
    keyStep();
    EXPECT_EQ(clearMode, 1);  // acted on once only
}

TEST_F(Keys, TwoPressesBeforeOnePollTheLaterWins) {
    HEADLESS_addKey(0, 'W');
    HEADLESS_addKey(0, '8');
    PLOVDEMO_handleKey(keyboard);  // delivers W
    PLOVDEMO_handleKey(keyboard);  // delivers 8, replacing W before any poll
    keyStep();
    EXPECT_EQ(showRate, 1);
    EXPECT_EQ(clearMode, 0);
}

struct ToggleCase { uint32_t key; uint8_t *setting; };

TEST_F(Keys, SwitchKeysToggleOnEveryRepeat) {
    const ToggleCase cases[] = {
        {'0', &musicOff}, {'1', &scrollerOn}, {'4', &rastersOn}, {'8', &showRate},
        {'B', &blurOn},   {'F', &trailsOn},   {'G', &glowOn},     {'E', &gentleOn},
    };
    for (const ToggleCase &c : cases) {
        SCOPED_TRACE(static_cast<char>(c.key));
        const uint8_t before = *c.setting;
        HEADLESS_addKey(0, c.key);
        HEADLESS_addKey(0, c.key);  // an auto-repeat landing in the next frame
        keyStep();
        keyStep();
        EXPECT_EQ(*c.setting, before ^ 1);
        keyStep();
        EXPECT_EQ(*c.setting, before);
    }
}

TEST_F(Keys, RateBackgroundAndClearModeKeys) {
    const uint32_t presses[] = {'5', '6', '5', 'Q', 'W', 'W', 'W', 'W', 'Q', HOST_KEY_OTHER};
    for (uint32_t key : presses) HEADLESS_addKey(0, key);
    keyStep();
    keyStep();
    EXPECT_EQ(framePacer->targetRate, 30);  // 5 at 30 changes nothing
    keyStep();
    EXPECT_EQ(framePacer->targetRate, 60);
    keyStep();
    EXPECT_EQ(framePacer->targetRate, 30);
    keyStep();
    EXPECT_EQ(clearColor, 0xFFFFFFu);  // Q works whatever the clear mode
    const uint8_t modes[] = {1, 2, 3, 0};  // W four times returns to where it was
    for (uint8_t mode : modes) {
        keyStep();
        EXPECT_EQ(clearMode, mode);
    }
    keyStep();
    EXPECT_EQ(clearColor, 0u);
    keyStep();  // a function key maps to character 0 and does nothing
    EXPECT_EQ(framePacer->targetRate, 30);
    EXPECT_EQ(clearMode, 0);
    EXPECT_EQ(skipRequested, 0);
}

TEST_F(Keys, PauseThenSpaceThenPEndsTheSceneRightAfter) {
    HEADLESS_addKey(0, 'P');
    HEADLESS_addKey(0, ' ');
    HEADLESS_addKey(0, 'P');
    keyStep();  // delivers P
    const int32_t presented = HEADLESS_frames();
    const uint32_t now = HEADLESS_now();
    keyStep();  // P pauses; the pause loop handles space, then P
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(skipRequested, 1);
    EXPECT_EQ(HEADLESS_frames(), presented);  // nothing presented while paused
    EXPECT_EQ(HEADLESS_now(), now);           // and no pacing
}

int32_t fadePresents = 0;
uint8_t fadeLastByte = 0xFF;
void countFade(int32_t, const uint8_t *bits, int32_t, int32_t) {
    ++fadePresents;
    fadeLastByte = bits[0];
}
void reportFade() { std::fprintf(stderr, "%d presents, last byte %d\n", fadePresents, fadeLastByte); }

TEST_F(Keys, EscapeFadesOutAndExitsWithZero) {
    IMG_clear(screen, 0xFFFFFF);
    EXPECT_EXIT(
        {
            HEADLESS_setFrameHook(countFade);
            std::atexit(reportFade);
            HEADLESS_addKey(0, HOST_KEY_ESCAPE);
            keyStep();
            keyStep();
        },
        ::testing::ExitedWithCode(0), "32 presents, last byte 0");
}

TEST_F(Keys, EscapeDuringThePauseFadesAndQuits) {
    EXPECT_EXIT(
        {
            HEADLESS_setFrameHook(countFade);
            std::atexit(reportFade);
            HEADLESS_addKey(0, 'P');
            HEADLESS_addKey(0, HOST_KEY_ESCAPE);
            keyStep();
            keyStep();
        },
        ::testing::ExitedWithCode(0), "32 presents");
}

}  // namespace

// ---- the scroll text ----------------------------------------------------------

std::vector<std::string> scrollLines() {
    std::vector<std::string> lines(1);
    for (const char *c = PLOVDEMO_scrollText; *c; ++c) {
        if (*c == '\n') lines.emplace_back();
        else lines.back() += *c;
    }
    return lines;
}

std::string spaces(size_t n) { return std::string(n, ' '); }

// A line of text and the spaces that may end it.
bool endsInOneOrTwoSpaces(const std::string &line, const std::string &text) {
    return line == text + " " || line == text + "  ";
}

bool capitalsOnly(const std::string &line) {
    for (char c : line)
        if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) < 32) return false;
    return true;
}

TEST(ScrollText, FollowsTheShowsLineByLineForm) {
    const std::vector<std::string> lines = scrollLines();
    ASSERT_GT(lines.size(), 30u);
    size_t at = 0;
    // Two line feeds, two lines of 32 spaces.
    EXPECT_EQ(lines[at++], "");
    EXPECT_EQ(lines[at++], "");
    EXPECT_EQ(lines[at++], spaces(32));
    EXPECT_EQ(lines[at++], spaces(32));
    // The picture rows, each followed by 8 spaces.
    const std::pair<char, size_t> picture[] = {{9, 12}, {8, 60}, {11, 12}};
    for (const auto &[code, count] : picture) {
        SCOPED_TRACE(static_cast<int>(code));
        EXPECT_EQ(lines[at++], std::string(count, code) + spaces(8));
    }
    // Title and date, padded to 15 and 21 characters.
    EXPECT_EQ(lines[at].size(), 15u);
    EXPECT_EQ(lines[at].back(), ' ');
    EXPECT_TRUE(capitalsOnly(lines[at++]));
    EXPECT_EQ(lines[at].size(), 21u);
    EXPECT_EQ(lines[at].back(), ' ');
    EXPECT_TRUE(capitalsOnly(lines[at++]));
    EXPECT_EQ(lines[at++], spaces(8));
    // The key help, word for word and in this order.
    const char *const help[] = {
        "PRESS KEYS:",       "1: SCROLL",      "4: RASTERS",      "5: 30 F.P.S.",
        "6: 60 F.P.S.",      "8: FRAMES PER SECOND (F.P.S.)",     "0: MUTE MUSIC",
        "ESC: EXIT",         "SPACE: NEXT PART", "F: FADE ON/OFF", "B: BLURR ON/OFF",
        "G: GLARE ON/OFF",   "P: PAUSE DEMO",  "W: CLEAR MODE",   "Q: WHITE/BLACK BACKGROUND",
    };
    for (const char *text : help) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(endsInOneOrTwoSpaces(lines[at++], text)) << "'" << lines[at - 1] << "'";
    }
    EXPECT_EQ(lines[at++], spaces(8));
    // Message, dedication, greetings and credit: capital paragraphs between lines of 8 spaces.
    int32_t paragraphs = 0;
    bool inParagraph = false;
    const std::string characters = "!\"#$%&'()*+,-./0123456789";
    for (; at < lines.size() && lines[at] != characters + " "; ++at) {
        SCOPED_TRACE(lines[at]);
        if (lines[at] == spaces(8)) {
            EXPECT_TRUE(inParagraph) << "two separators in a row";
            inParagraph = false;
            continue;
        }
        EXPECT_TRUE(capitalsOnly(lines[at]));
        EXPECT_EQ(lines[at].back(), ' ');
        if (!inParagraph) ++paragraphs;
        inParagraph = true;
    }
    EXPECT_GE(paragraphs, 4);
    EXPECT_FALSE(inParagraph) << "the last paragraph is not closed by 8 spaces";
    // The character line, then 22 spaces at the very end, where the text starts over.
    ASSERT_EQ(at + 2, lines.size());
    EXPECT_EQ(lines[at + 1], spaces(22));
}

// The loop's rows as the show runs them: a new row is a new scene, and each
// column of a row says how often and how long it runs.
TEST(SceneTable, RowsHoldTheLoopsOrderOddsAndLengths) {
    struct Row { int32_t id; const char *name; int32_t odds, frames, first, last; };
    const Row rows[] = {
        {sceneMain, "main", 0, 3000, 3000, 1},   // every pass, drawing nothing
        {sceneBall, "ball", 63, 750, 750, 1},    // 1 in 64
        {sceneLogo, "logo", 127, 501, 500, 0},   // 1 in 128; its counter reaches 0
    };
    ASSERT_EQ(PLOVDEMO_sceneCount, static_cast<int32_t>(std::size(rows)));
    for (int32_t i = 0; i < PLOVDEMO_sceneCount; ++i) {
        const SCENE &got = PLOVDEMO_scenes[i];
        const Row &want = rows[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.id, want.id);
        EXPECT_STREQ(got.name, want.name);
        EXPECT_EQ(got.odds, want.odds);
        EXPECT_EQ(got.frames, want.frames);
        EXPECT_EQ(PLOVDEMO_firstFrame(got), want.first);
        EXPECT_EQ(got.last, want.last);
        EXPECT_EQ(PLOVDEMO_sceneById(want.id), &got);
        EXPECT_EQ(PLOVDEMO_sceneByName(want.name), &got);
    }
    EXPECT_EQ(PLOVDEMO_sceneById(sceneStartUp), nullptr);
    EXPECT_EQ(PLOVDEMO_sceneById(PLOVDEMO_sceneIds), nullptr);
    EXPECT_EQ(PLOVDEMO_sceneByName("Main"), nullptr);  // names are matched exactly
    EXPECT_EQ(PLOVDEMO_sceneByName(""), nullptr);
    EXPECT_EQ(PLOVDEMO_sceneByName(nullptr), nullptr);
}

TEST(SceneTable, FirstSceneTakesOnlyTheIdsOfRows) {
    EXPECT_EQ(firstScene, sceneMain);  // the show's own start
    EXPECT_FALSE(PLOVDEMO_setFirstScene(sceneStartUp));
    EXPECT_FALSE(PLOVDEMO_setFirstScene(PLOVDEMO_sceneIds));
    EXPECT_EQ(firstScene, sceneMain);
    EXPECT_TRUE(PLOVDEMO_setFirstScene(sceneLogo));
    EXPECT_EQ(firstScene, sceneLogo);
    EXPECT_TRUE(PLOVDEMO_setFirstScene(sceneMain));
}

