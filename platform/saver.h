// saver.h -- what Windows asks of a screensaver (plovdemo.scr): on its command
// line, "/s" the show over every monitor, "/p HWND" a preview inside that
// window of the settings dialog, "/c" (or nothing, as Explorer's "Configure")
// the settings. Windows writes the letter in either case after '/' or '-',
// and a window after a space or a colon. And the input that ends its show.
#pragma once
#include <cstdint>

enum SAVER_MODE : int32_t {
    SAVER_BAD = 0,   // a command line no screensaver is given
    SAVER_SHOW,      // /s
    SAVER_PREVIEW,   // /p HWND
    SAVER_CONFIGURE, // /c, /c:HWND (the dialog's owner), or nothing
};

struct SAVER_ARGS {
    int32_t  mode;    // SAVER_MODE
    uint64_t window;  // an HWND as a number: the preview's parent, or the dialog's owner; 0: none
};

// An HWND as Windows writes it for a screensaver: decimal digits only, 1 to
// 0xFFFFFFFF (a window handle's significant 32 bits). False for anything else.
constexpr bool SAVER_windowNumber(const char *text, uint64_t *window) {
    if (!text || !window || !*text) return false;
    uint64_t value = 0;
    for (const char *c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(*c - '0');
        if (value > 0xFFFFFFFFu) return false;
    }
    if (value == 0) return false;
    *window = value;
    return true;
}

// The arguments after the program's name (argv[1..argc-1]); SAVER_BAD with
// window 0 for a letter it does not know, a bad or missing window, or more words.
constexpr SAVER_ARGS SAVER_parse(int32_t argc, const char *const *argv) {
    if (argc <= 1) return {SAVER_CONFIGURE, 0};
    const char *word = argv[1];
    if (!word || (word[0] != '/' && word[0] != '-') || !word[1]) return {SAVER_BAD, 0};
    const char letter = word[1] >= 'A' && word[1] <= 'Z' ? static_cast<char>(word[1] - 'A' + 'a') : word[1];
    const int32_t mode = letter == 's' ? SAVER_SHOW : letter == 'p' ? SAVER_PREVIEW : letter == 'c' ? SAVER_CONFIGURE
                                                                                                      : SAVER_BAD;
    if (mode == SAVER_BAD) return {SAVER_BAD, 0};
    // The window: glued on after a colon, or the next word.
    const char *number = nullptr;
    int32_t used = 2;
    if (word[2] == ':') number = word + 3;
    else if (word[2] != '\0') return {SAVER_BAD, 0};
    else if (argc > 2 && mode != SAVER_SHOW) number = argv[used++];
    if (argc > used) return {SAVER_BAD, 0};
    uint64_t window = 0;
    if (number && !SAVER_windowNumber(number, &window)) return {SAVER_BAD, 0};
    if (mode == SAVER_SHOW && number) return {SAVER_BAD, 0};
    if (mode == SAVER_PREVIEW && window == 0) return {SAVER_BAD, 0};
    return {mode, window};
}

// What of the user's return ends a screensaver's show (/s): a key, a click,
// or the pointer more than SAVER_SLACK pixels from where it was first seen,
// which a bumped desk does not do.
constexpr int32_t SAVER_SLACK = 4;

enum SAVER_EVENT : int32_t { SAVER_OTHER = 0, SAVER_KEY, SAVER_CLICK, SAVER_MOVE };

struct SAVER_INPUT {
    bool    seen;  // the pointer's first position is known
    int32_t x, y;  // that position, in the show window's pixels
};

// Called with each event of the show's window (x, y: the pointer's position
// for SAVER_MOVE): true when it ends the show. Windows sends a move when the
// window appears under a still pointer: the first move only marks the place.
constexpr bool SAVER_ends(SAVER_INPUT *input, int32_t event, int32_t x, int32_t y) {
    if (event == SAVER_KEY || event == SAVER_CLICK) return true;
    if (event != SAVER_MOVE || !input) return false;
    if (!input->seen) {
        *input = {true, x, y};
        return false;
    }
    const int64_t dx = int64_t{x} - input->x, dy = int64_t{y} - input->y;
    return dx > SAVER_SLACK || dx < -SAVER_SLACK || dy > SAVER_SLACK || dy < -SAVER_SLACK;
}
