// XScreenSaver's list of hacks with the show added and taken out, as text:
// the layouts xscreensaver-settings writes and those a user writes by hand.
#include "platform/saverlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The entry as a line of its own, as --install-saver adds it.
#define SHOW_LINE "\t\t\t\tplovdemo --root\t\t\t\t    \\n\\\n"

// A file as xscreensaver-settings writes it, around its programs setting.
#define BEFORE "# XScreenSaver Preferences File\ntimeout:\t0:10:00\nmode:\t\trandom\n"
#define HEADER "programs:\t\t\t\t\t\t\t\t      \\\n"
#define HACKS "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
#define LAST "\t\t\t\tqix --root\t\t\t\t    \\n\n"
#define AFTER "\n\npointerHysteresis: 10\n"

// XScreenSaver's own list, the value of its app-defaults' *programs.
#define SYSTEM "\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n-\t\t\t\tpyro --root\t\t\t\t    \\n"

struct AddCase {
    const char *file;
    const char *system;
    int32_t want;
    const char *out;  // with SAVERLIST_CHANGED
};
const AddCase kAdd[] = {
    // xscreensaver-settings' layout: a line of its own, first
    {BEFORE HEADER HACKS LAST AFTER, "", SAVERLIST_CHANGED, BEFORE HEADER SHOW_LINE HACKS LAST AFTER},
    // the first entry on the setting's own line: the show goes before it there
    {"programs: maze --root \\n\\\n\t\tqix --root\n", "", SAVERLIST_CHANGED,
     "programs: plovdemo --root \\n\\\n maze --root \\n\\\n\t\tqix --root\n"},
    {"programs: maze --root\n", "", SAVERLIST_CHANGED, "programs: plovdemo --root \\n\\\n maze --root\n"},
    {"programs:\nmode: one\n", "", SAVERLIST_CHANGED, "programs: plovdemo --root \\n\\\n\nmode: one\n"},
    {"programs:   maze", "", SAVERLIST_CHANGED, "programs: plovdemo --root \\n\\\n   maze"},  // no last newline
    // listed already, in any of the forms an entry takes
    {HEADER "\t\tplovdemo --root \\n\\\n" LAST, "", SAVERLIST_ALREADY, nullptr},
    {HEADER "-\t\tplovdemo --root --sound \\n\\\n" LAST, "", SAVERLIST_ALREADY, nullptr},  // unticked
    {HEADER "- GL: \"PLOVDEMO\"  /usr/libexec/xscreensaver/plovdemo --root \\n\\\n" LAST, "", SAVERLIST_ALREADY,
     nullptr},
    {"programs: maze --root \\n plovdemo --root", "", SAVERLIST_ALREADY, nullptr},  // several on one line
    // not the show: another command, a word of another entry's, a comment
    {"programs: plovdemo-capture --root \\n maze --root plovdemo\n", "", SAVERLIST_CHANGED,
     "programs: plovdemo --root \\n\\\n plovdemo-capture --root \\n maze --root plovdemo\n"},
    {"! programs: plovdemo --root\nprograms: maze\n", "", SAVERLIST_CHANGED,
     "! programs: plovdemo --root\nprograms: plovdemo --root \\n\\\n maze\n"},
    // of two settings the later one counts, as when XScreenSaver reads them
    {"programs: plovdemo --root\nprograms: maze\n", "", SAVERLIST_CHANGED,
     "programs: plovdemo --root\nprograms: plovdemo --root \\n\\\n maze\n"},
    // no list of the user's: XScreenSaver's own, with the show first
    {BEFORE, SYSTEM, SAVERLIST_CHANGED, BEFORE "programs:" "\t\t\t\t\t\t\t\t      \\\n" SHOW_LINE
                                        "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n-\t\t\t\tpyro --root\t\t\t\t    \\n\n"},
    {"mode: one", SYSTEM, SAVERLIST_CHANGED, "mode: one\nprograms:" "\t\t\t\t\t\t\t\t      \\\n" SHOW_LINE
                                             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n-\t\t\t\tpyro --root\t\t\t\t    \\n\n"},
    {"", SYSTEM, SAVERLIST_CHANGED, "programs:" "\t\t\t\t\t\t\t\t      \\\n" SHOW_LINE
                                    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n-\t\t\t\tpyro --root\t\t\t\t    \\n\n"},
    {"", "\tplovdemo --root\n", SAVERLIST_ALREADY, nullptr},  // a system that lists it
    {BEFORE, "", SAVERLIST_NOLIST, nullptr},
    {"", "", SAVERLIST_NOLIST, nullptr},
};

TEST(SaverList, AddPutsTheShowFirstAndLeavesTheRest) {
    for (const AddCase &c : kAdd) {
        SCOPED_TRACE(c.file);
        std::string out = "untouched";
        EXPECT_EQ(SAVERLIST_add(c.file, c.system, &out), c.want);
        EXPECT_EQ(out, c.out ? c.out : "untouched");
    }
}

struct RemoveCase {
    const char *file;
    int32_t want;
    const char *out;
};
const RemoveCase kRemove[] = {
    // a line of its own goes whole: what --install-saver added, the
    // README's earlier sed line, xscreensaver-settings' rewrite with a name
    {BEFORE HEADER SHOW_LINE HACKS LAST AFTER, SAVERLIST_CHANGED, BEFORE HEADER HACKS LAST AFTER},
    {HEADER "plovdemo --root \\n\\\n" HACKS LAST, SAVERLIST_CHANGED, HEADER HACKS LAST},
    {HEADER HACKS "-\t\t  \"PLOVDEMO\"  plovdemo --root --sound  \\n\\\n" LAST, SAVERLIST_CHANGED, HEADER HACKS LAST},
    // on the setting's own line, as added there
    {"programs: plovdemo --root \\n\\\n maze --root\n", SAVERLIST_CHANGED, "programs: maze --root\n"},
    // among others on a line: the entry and its separator
    {"programs: maze --root \\n plovdemo --root \\n qix\n", SAVERLIST_CHANGED, "programs: maze --root \\n  qix\n"},
    // the last entry, without a separator: the one before it goes
    {"programs: maze --root \\n plovdemo --root\nmode: one\n", SAVERLIST_CHANGED, "programs: maze --root \nmode: one\n"},
    {"programs: maze \\n plovdemo \\n plovdemo\n", SAVERLIST_CHANGED, "programs: maze \\n \n"},
    // the last line of the setting: the lines before it still join it
    {HEADER HACKS "\t\tplovdemo --root \\n\n" AFTER, SAVERLIST_CHANGED, HEADER HACKS "\t\t\n" AFTER},
    // every entry of the show's, ticked or not
    {HEADER SHOW_LINE HACKS "-\t\t\t\tplovdemo --root\t\\n\\\n" LAST, SAVERLIST_CHANGED, HEADER HACKS LAST},
    {BEFORE HEADER HACKS LAST AFTER, SAVERLIST_ABSENT, nullptr},
    {"! programs: plovdemo --root\n", SAVERLIST_ABSENT, nullptr},  // a comment
    {BEFORE, SAVERLIST_ABSENT, nullptr},
    {"", SAVERLIST_ABSENT, nullptr},
};

TEST(SaverList, RemoveTakesOutTheShowsEntriesOnly) {
    for (const RemoveCase &c : kRemove) {
        SCOPED_TRACE(c.file);
        std::string out = "untouched";
        EXPECT_EQ(SAVERLIST_remove(c.file, &out), c.want);
        EXPECT_EQ(out, c.out ? c.out : "untouched");
    }
}

// What the user had is what removal leaves, byte for byte.
TEST(SaverList, RemoveUndoesAdd) {
    for (const AddCase &c : kAdd) {
        if (c.want != SAVERLIST_CHANGED || c.system[0] != '\0') continue;
        SCOPED_TRACE(c.file);
        std::string added, removed;
        ASSERT_EQ(SAVERLIST_add(c.file, "", &added), SAVERLIST_CHANGED);
        ASSERT_EQ(SAVERLIST_remove(added, &removed), SAVERLIST_CHANGED);
        EXPECT_EQ(removed, c.file);
        EXPECT_EQ(SAVERLIST_add(added, "", &removed), SAVERLIST_ALREADY);  // twice is once
    }
}

struct SystemCase {
    const char *appDefaults;
    bool found;
    const char *value;
};
const SystemCase kSystem[] = {
    {"*hacks.maze.name: Maze\n*programs:" SYSTEM "\n\n*mode: random\n", true, SYSTEM},
    {"XScreenSaver.programs: maze --root\n", true, " maze --root"},
    {"! *programs: maze\n*mode: random\n", false, ""},  // a comment only
    {"*programs:\t\\\n\t\t\\n\\\n\n", false, ""},       // an empty list
    {"", false, ""},
};

TEST(SaverList, SystemProgramsIsTheAppDefaultsValue) {
    for (const SystemCase &c : kSystem) {
        SCOPED_TRACE(c.appDefaults);
        std::string value;
        EXPECT_EQ(SAVERLIST_systemPrograms(c.appDefaults, &value), c.found);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
