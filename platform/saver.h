// saver.h -- what Windows asks of a screensaver (plovdemo.scr) on its command
// line: "/s" the show over every monitor, "/p HWND" a preview inside that
// window of the settings dialog, "/c" (or nothing, as Explorer's "Configure")
// the settings. Windows writes the letter in either case after '/' or '-',
// and a window after a space or a colon.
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
