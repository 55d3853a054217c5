// cmdline.h -- the long options of a program's command line, read the way both
// programs (plovdemo, plovdemo-capture) read theirs: a value after '=' or as
// the next word, whole option names only, -h for --help, and options that end
// at the first word that is none, which is then refused.
#pragma once
#include <cstdint>

struct CMDLINE_ROW {
    const char *name;  // without the leading "--"
    bool        valued;
};

// What one word (or word and value) of the command line is.
enum : int32_t {
    CMDLINE_OPTION,   // rows[row], with value ("" for an option without one)
    CMDLINE_HELP,     // -h
    CMDLINE_MISSING,  // rows[row] needs a value and has none
    CMDLINE_NOVALUE,  // rows[row] takes no value but was given one (--name=x)
    CMDLINE_UNKNOWN,  // word is no option: unknown, a shortened name, or not an option at all
};

struct CMDLINE_ITEM {
    int32_t     kind;   // CMDLINE_OPTION ... CMDLINE_UNKNOWN
    int32_t     row;    // index into the rows; -1 for HELP and UNKNOWN
    const char *value;  // OPTION: the value, "" without one; otherwise ""
    const char *word;   // the word of the command line as given
};

constexpr int32_t CMDLINE_MAX_ROWS = 64;

// Called once per item, in the order of the command line; false stops the reading.
typedef bool (*CMDLINE_TAKE)(void *context, const CMDLINE_ITEM *item);

// Reads argv[1..argc-1] against the count rows (at most CMDLINE_MAX_ROWS),
// handing each item to take. True when every word was read; false when take
// stopped it, or on a bad argument. Uses getopt_long, so it is not reentrant.
bool CMDLINE_parse(int argc, char **argv, const CMDLINE_ROW *rows, int32_t count, CMDLINE_TAKE take,
                   void *context);
