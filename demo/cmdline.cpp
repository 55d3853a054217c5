// cmdline.cpp -- getopt_long under the rules of cmdline.h.
#include "demo/cmdline.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr bool kReport = false;  // diagnostics switch of this module
void report() {
    if (kReport) std::fputs("CMDLINE error\n", stdout);
}

constexpr int kFirstCode = 256;  // getopt_long's code for row i is kFirstCode + i

// "--name" and the word up to its '=' are the same: getopt_long would take
// "--full" for "--fullscreen".
bool wholeName(const char *word, const char *name) {
    const size_t length = std::strcspn(word, "=");
    return length == std::strlen(name) + 2 && word[0] == '-' && word[1] == '-' &&
           std::strncmp(word + 2, name, length - 2) == 0;
}

}  // namespace

bool CMDLINE_parse(int argc, char **argv, const CMDLINE_ROW *rows, int32_t count, CMDLINE_TAKE take,
                   void *context) {
    if (!argv || !rows || !take || count < 0 || count > CMDLINE_MAX_ROWS) {
        report();
        return false;
    }
    struct option longs[CMDLINE_MAX_ROWS + 1] = {};
    for (int32_t i = 0; i < count; ++i)
        longs[i] = {rows[i].name, rows[i].valued ? required_argument : no_argument, nullptr, kFirstCode + i};
    // "+": options end at the first word that is none, which is then refused;
    // ":": a missing value comes back as ':' rather than a message of getopt's own.
    // optind 0 starts getopt_long afresh, glibc's and MinGW's alike: 1 would
    // leave MinGW inside the word where a previous reading stopped.
    opterr = 0;
    optind = 0;
    for (;;) {
        const int at = optind == 0 ? 1 : optind;
        const int code = getopt_long(argc, argv, "+:h", longs, nullptr);
        if (code == -1) break;
        CMDLINE_ITEM item{CMDLINE_UNKNOWN, -1, "", at < argc ? argv[at] : ""};
        const int row = (code == '?' || code == ':' ? optopt : code) - kFirstCode;
        const bool known = row >= 0 && row < count;
        if (code == 'h') {
            item.kind = CMDLINE_HELP;
        } else if ((code == '?' || code == ':') && known && !rows[row].valued) {
            // glibc says '?' for --name=x of an option without a value, MinGW ':'.
            item = {CMDLINE_NOVALUE, row, "", item.word};
        } else if (code == ':' && known) {
            item = {CMDLINE_MISSING, row, "", item.word};
        } else if (code != '?' && code != ':' && known && wholeName(item.word, rows[row].name)) {
            item = {CMDLINE_OPTION, row, optarg ? optarg : "", item.word};
        }
        if (!take(context, &item)) return false;
    }
    if (optind >= argc) return true;
    const CMDLINE_ITEM rest{CMDLINE_UNKNOWN, -1, "", argv[optind]};
    return take(context, &rest);
}
