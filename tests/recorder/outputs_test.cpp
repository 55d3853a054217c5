// The outputs' table as the command line and --help read it: every row
// carries its option and its help text, and --help shows them, each once.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "recorder/recout.h"
#include "tests/recorder/record.h"

namespace {

// An option of a row: its name, value word and help text, as --help prints them.
struct Entry {
    const char *option, *value, *help;
};

std::vector<Entry> entriesOf(const RECOUT &kind) {
    std::vector<Entry> entries{{kind.option, kind.value, kind.help}};
    for (const RECOUT_OPTION *s = kind.settings; s && s->option; ++s) entries.push_back({s->option, s->value, s->help});
    return entries;
}

TEST(Outputs, EveryRowNamesItsOptionsAndTheirHelp) {
    ASSERT_GT(RECOUT_count, 0);
    std::set<std::string> names;
    for (int32_t i = 0; i < RECOUT_count; ++i) {
        const RECOUT &kind = *RECOUT_outputs[i];
        SCOPED_TRACE(kind.option ? kind.option : "(a row without its option)");
        ASSERT_NE(kind.option, nullptr);
        EXPECT_NE(kind.value, nullptr) << "the naming option takes the name";
        EXPECT_NE(kind.helpAfter, nullptr) << "its lines have no place in --help";
        if (!kind.open) {
            EXPECT_NE(kind.check, nullptr) << "a row this build cannot write refuses its options";
        }
        for (const RECOUT_OPTION *s = kind.settings; s && s->option; ++s) EXPECT_NE(s->take, nullptr) << s->option;
        for (const Entry &e : entriesOf(kind)) {
            SCOPED_TRACE(e.option);
            EXPECT_EQ(std::strncmp(e.option, "--", 2), 0);
            EXPECT_TRUE(names.insert(e.option).second) << "two rows take the same option";
            ASSERT_NE(e.help, nullptr) << "no --help line";
            EXPECT_NE(e.help[0], '\0') << "no --help line";
        }
    }
}

// From the user's side: --help has a line for every option of every output
// this build writes, once, and none for one it cannot; and no line is wider
// than an 80-column console takes.
TEST(Outputs, HelpShowsEveryOptionOfTheOutputsThisBuildWrites) {
    std::string out, errors;
    ASSERT_EQ(RECORD_captureOutput("--help", ".", &out, &errors), 0) << errors;
    std::istringstream lines(out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
        all.push_back(line);
    }
    for (int32_t i = 0; i < RECOUT_count; ++i) {
        const RECOUT &kind = *RECOUT_outputs[i];
        for (const Entry &e : entriesOf(kind)) {
            SCOPED_TRACE(e.option);
            const std::string head = std::string("  ") + e.option + (e.value ? std::string(" ") + e.value : "") + " ";
            const std::string first = e.help ? std::string(e.help).substr(0, std::string(e.help).find('\n')) : "";
            int32_t shown = 0;
            for (const std::string &line : all)
                if (line.compare(0, head.size(), head) == 0) {
                    ++shown;
                    EXPECT_EQ(line.substr(22), first) << "its text in the column of the others";
                }
            EXPECT_EQ(shown, kind.open ? 1 : 0);
        }
    }
}

}  // namespace
