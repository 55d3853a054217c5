// main.cpp -- plovdemo: the show in a real window. Without arguments it is the
// 256x256 window the show has always had; the options only change how the
// desktop shows it.
#include "demo/icon.h"
#include "demo/plovdemo.h"
#include "image/img.h"
#include "platform/desktop.h"
#include "platform/winmain.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kHelp[] =
    "usage: plovdemo [options]\n"
    "A real-time audiovisual demo rendered in software: a 256x256 picture in a\n"
    "window in the middle of the screen.\n"
    "\n"
    "  --scale N       show every pixel as an N x N block, N from 1 to 8 (default 1)\n"
    "  --scale auto    the largest scale whose window fits in about 80% of the screen\n"
    "  --fullscreen    start in fullscreen: the picture as large as whole pixels fit,\n"
    "                  centred on black\n"
    "  --mute          open no sound device\n"
    "  --version       the version, then exit\n"
    "  --help          this text\n"
    "\n"
    "Keys: Escape fades out and quits, space skips to the next part, P pauses,\n"
    "0 keeps the current music, 1 scroller, 4 raster bars, 5 / 6 30 / 60 frames\n"
    "per second, 8 frame-rate overlay, B blur, F trails, G glow, Q white/black\n"
    "background, W next clear mode. F11 or Alt+Enter toggles fullscreen.\n"
    "\n"
    "Exit status: 0 when the show ends (Escape, the window closed); 1 when it\n"
    "cannot show its window or loses the display; 2 for a bad option.\n";

struct Parsed {
    DESKTOP_OPTIONS options{1, false, false, nullptr, 0, 0};
    bool help = false;
    bool version = false;
};

// "auto" or a whole number 1..8, nothing else.
bool parseScale(const std::string &text, int32_t *scale) {
    if (text == "auto") {
        *scale = DESKTOP_SCALE_AUTO;
        return true;
    }
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + DESKTOP_SCALE_MAX) return false;
    *scale = text[0] - '0';
    return true;
}

// False after printing the one line that says what is wrong.
bool parse(int argc, char **argv, Parsed *parsed) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            hasValue = true;
        }
        if (arg == "--scale") {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    std::fputs("plovdemo: --scale needs a value: 1 to 8, or auto\n", stderr);
                    return false;
                }
                value = argv[++i];
            }
            if (!parseScale(value, &parsed->options.scale)) {
                std::fprintf(stderr, "plovdemo: --scale wants 1 to 8 or auto, not '%s'\n", value.c_str());
                return false;
            }
            continue;
        }
        if (hasValue) {
            std::fprintf(stderr, "plovdemo: %s takes no value (see plovdemo --help)\n", arg.c_str());
            return false;
        }
        if (arg == "--fullscreen") parsed->options.fullscreen = true;
        else if (arg == "--mute") parsed->options.mute = true;
        else if (arg == "--help" || arg == "-h") parsed->help = true;
        else if (arg == "--version") parsed->version = true;
        else {
            std::fprintf(stderr, "plovdemo: unknown option '%s' (see plovdemo --help)\n", argv[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    Parsed parsed;
    if (!parse(argc, argv, &parsed)) return 2;
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (parsed.version) {
        std::puts("plovdemo " PLOVDEMO_VERSION);
        return 0;
    }
    IMG *icon = ICON_new();
    if (icon) {
        parsed.options.icon = icon->pixels;
        parsed.options.iconWidth = icon->width;
        parsed.options.iconHeight = icon->height;
    }
    DESKTOP_configure(&parsed.options);  // copies the icon
    IMG_delete(&icon);
    return WINMAIN_run(PLOVDEMO_main);
}
