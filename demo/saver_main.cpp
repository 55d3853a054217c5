// saver_main.cpp -- plovdemo.scr: the show as Windows' screensaver. Windows
// runs it with /s when the desktop goes idle, with /p HWND for the settings
// dialog's little preview, and with /c (or nothing) for its own settings.
// Every show is a new one from the fixed seed, main scene first.
#include "demo/plovdemo.h"
#include "platform/desktop.h"
#include "platform/saver.h"
#include "platform/win32/saver.h"
#include "platform/winmain.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    const SAVER_ARGS args = SAVER_parse(argc, argv);
    if (args.mode == SAVER_BAD) {
        std::string words;
        for (int i = 1; i < argc; ++i) words += std::string(i > 1 ? " " : "") + argv[i];
        std::fprintf(stderr, "plovdemo: a screensaver takes /s, /p HWND or /c, not '%s'\n", words.c_str());
        return 2;
    }
    if (args.mode == SAVER_CONFIGURE) return SAVERWIN_dialog(args.window);
    const SAVERWIN_SETTINGS settings = SAVERWIN_load();
    DESKTOP_OPTIONS options{1, false, true, nullptr, 0, 0, 0, false, 0.0, nullptr, args.mode, args.window};
    // The preview is always silent: the settings dialog is no place for music.
    options.mute = args.mode == SAVER_PREVIEW || !settings.sound;
    if (!DESKTOP_configure(&options)) return 2;
    PLOVDEMO_setStartRate(settings.rate);
    return WINMAIN_run(PLOVDEMO_main);
}
