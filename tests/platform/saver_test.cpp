// The screensaver's command line as Windows writes it.
#include "platform/saver.h"

#include <gtest/gtest.h>

namespace {

struct ArgsCase {
    const char *words[3];  // after the program's name; null ends
    int32_t mode;
    uint64_t window;
};
constexpr ArgsCase kArgs[] = {
    {{nullptr}, SAVER_CONFIGURE, 0},                 // Explorer's "Configure" passes nothing
    {{"/s"}, SAVER_SHOW, 0},
    {{"/S"}, SAVER_SHOW, 0},                         // the idle timer writes it upper case
    {{"-s"}, SAVER_SHOW, 0},
    {{"/p", "1234"}, SAVER_PREVIEW, 1234},
    {{"/P:1234"}, SAVER_PREVIEW, 1234},
    {{"-p", "4294967295"}, SAVER_PREVIEW, 0xFFFFFFFFu},
    {{"/c"}, SAVER_CONFIGURE, 0},
    {{"/c:66000"}, SAVER_CONFIGURE, 66000},          // the settings dialog owns ours
    {{"/C", "77"}, SAVER_CONFIGURE, 77},
    {{"/p"}, SAVER_BAD, 0},                          // a preview needs its parent
    {{"/p", "0"}, SAVER_BAD, 0},
    {{"/p", "0x10"}, SAVER_BAD, 0},                  // digits only
    {{"/p", "12a"}, SAVER_BAD, 0},
    {{"/p", "-5"}, SAVER_BAD, 0},
    {{"/p", "4294967296"}, SAVER_BAD, 0},            // more than a handle's 32 bits
    {{"/p:"}, SAVER_BAD, 0},
    {{"/s", "12"}, SAVER_BAD, 0},                    // the show takes no window
    {{"/s:12"}, SAVER_BAD, 0},
    {{"/sx"}, SAVER_BAD, 0},
    {{"/a"}, SAVER_BAD, 0},                          // Windows 95's password change: not ours
    {{"s"}, SAVER_BAD, 0},
    {{"/"}, SAVER_BAD, 0},
    {{"/p", "12", "13"}, SAVER_BAD, 0},              // one window only
    {{"/c", "1", "x"}, SAVER_BAD, 0},
};

TEST(Saver, ParsesWindowsArgumentForms) {
    for (const ArgsCase &c : kArgs) {
        const char *argv[4] = {"plovdemo.scr", c.words[0], c.words[0] ? c.words[1] : nullptr,
                               c.words[0] && c.words[1] ? c.words[2] : nullptr};
        int32_t argc = 1;
        while (argc < 4 && argv[argc]) ++argc;
        SCOPED_TRACE(testing::Message() << argc - 1 << " words, first " << (c.words[0] ? c.words[0] : "(none)"));
        const SAVER_ARGS got = SAVER_parse(argc, argv);
        EXPECT_EQ(got.mode, c.mode);
        EXPECT_EQ(got.window, c.window);
    }
}

// Each row is a run of events from a fresh start; only the last may end it.
struct EndCase {
    const char *why;
    struct { int32_t event, x, y; } events[3];
    int32_t count;
    bool ends;
};
constexpr EndCase kEnds[] = {
    {"the first move only marks the place", {{SAVER_MOVE, 500, 400}}, 1, false},
    {"a drift of the slack", {{SAVER_MOVE, 500, 400}, {SAVER_MOVE, 504, 396}}, 2, false},
    {"one pixel past it across", {{SAVER_MOVE, 500, 400}, {SAVER_MOVE, 495, 400}}, 2, true},
    {"one pixel past it down", {{SAVER_MOVE, 500, 400}, {SAVER_MOVE, 500, 405}}, 2, true},
    {"measured from the first place, not the last",
     {{SAVER_MOVE, 0, 0}, {SAVER_MOVE, 4, 4}, {SAVER_MOVE, 8, 8}}, 3, true},
    {"a key at once", {{SAVER_KEY, 0, 0}}, 1, true},
    {"a click at once", {{SAVER_CLICK, 0, 0}}, 1, true},
    {"anything else never", {{SAVER_MOVE, 10, 10}, {SAVER_OTHER, 900, 900}}, 2, false},
    {"far apart in 32 bits", {{SAVER_MOVE, -2147483647 - 1, 0}, {SAVER_MOVE, 2147483647, 0}}, 2, true},
};

TEST(Saver, EndsOnKeyClickOrMovePastTheSlack) {
    for (const EndCase &c : kEnds) {
        SCOPED_TRACE(c.why);
        SAVER_INPUT input{};
        for (int32_t i = 0; i + 1 < c.count; ++i)
            EXPECT_FALSE(SAVER_ends(&input, c.events[i].event, c.events[i].x, c.events[i].y));
        const auto &last = c.events[c.count - 1];
        EXPECT_EQ(SAVER_ends(&input, last.event, last.x, last.y), c.ends);
    }
}

}  // namespace
