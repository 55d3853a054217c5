// What CMDLINE_parse makes of each form of word: the rules both programs'
// command lines share.
#include "demo/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const CMDLINE_ROW kRows[] = {{"scale", true}, {"mute", false}, {"fullscreen", false}};

// Every item handed over, as "KIND row value word", stopping at the first
// that is not an option when stopAtError is set.
struct Seen {
    std::vector<std::string> items;
    bool stopAtError;
};

bool record(void *context, const CMDLINE_ITEM *item) {
    Seen *seen = static_cast<Seen *>(context);
    static const char *const kNames[] = {"OPTION", "HELP", "MISSING", "NOVALUE", "UNKNOWN"};
    seen->items.push_back(std::string(kNames[item->kind]) + " " + std::to_string(item->row) + " '" + item->value +
                          "' " + item->word);
    return !seen->stopAtError || item->kind == CMDLINE_OPTION || item->kind == CMDLINE_HELP;
}

struct ParseCase {
    std::vector<std::string> words;  // after the program's name
    bool stopAtError;
    bool want;
    std::vector<std::string> items;
};

const ParseCase kParse[] = {
    {{}, true, true, {}},
    {{"--scale=3", "--mute"}, true, true, {"OPTION 0 '3' --scale=3", "OPTION 1 '' --mute"}},
    {{"--scale", "auto"}, true, true, {"OPTION 0 'auto' --scale"}},  // the value as the next word
    {{"--scale="}, true, true, {"OPTION 0 '' --scale="}},            // an empty value is the option's to refuse
    {{"-h", "--mute"}, true, true, {"HELP -1 '' -h", "OPTION 1 '' --mute"}},
    {{"--scale"}, true, false, {"MISSING 0 '' --scale"}},
    {{"--mute=yes"}, true, false, {"NOVALUE 1 '' --mute=yes"}},
    {{"--full"}, true, false, {"UNKNOWN -1 '' --full"}},       // getopt_long alone would take it for --fullscreen
    {{"--sc", "2"}, true, false, {"UNKNOWN -1 '' --sc"}},      // a shortened valued name
    {{"--bogus=1"}, true, false, {"UNKNOWN -1 '' --bogus=1"}},
    {{"-x"}, true, false, {"UNKNOWN -1 '' -x"}},
    {{"--mute", "show", "--scale"}, true, false, {"OPTION 1 '' --mute", "UNKNOWN -1 '' show"}},  // options end at a non-option
    {{"-hx"}, false, true, {"HELP -1 '' -hx", "UNKNOWN -1 '' -hx"}},  // every item reaches the caller when it goes on
};

TEST(Cmdline, EachWordBecomesOneItem) {
    for (const ParseCase &c : kParse) {
        std::vector<std::string> words = {"program"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        std::vector<char *> argv;
        for (std::string &word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        SCOPED_TRACE(testing::Message() << words.size() - 1 << " words, first " << (c.words.empty() ? "" : c.words[0]));
        Seen seen{{}, c.stopAtError};
        EXPECT_EQ(CMDLINE_parse(static_cast<int>(words.size()), argv.data(), kRows, 3, record, &seen), c.want);
        EXPECT_EQ(seen.items, c.items);
    }
}

TEST(Cmdline, RefusesBadArguments) {
    char name[] = "program";
    char *argv[] = {name, nullptr};
    Seen seen{{}, true};
    EXPECT_FALSE(CMDLINE_parse(1, argv, nullptr, 0, record, &seen));
    EXPECT_FALSE(CMDLINE_parse(1, argv, kRows, 3, nullptr, &seen));
    EXPECT_FALSE(CMDLINE_parse(1, argv, kRows, CMDLINE_MAX_ROWS + 1, record, &seen));
    EXPECT_TRUE(seen.items.empty());
}

}  // namespace
