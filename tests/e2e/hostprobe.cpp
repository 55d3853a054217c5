// hostprobe.cpp -- the window, keyboard, pointer and sound path of the show
// without the show: opens the display, loops a second of the start-up noise,
// and reports on standard output what it sees, one line each:
//   "key <character>"        a polled key (0 for keys without a character)
//   "pointer <x> <y>"        the pointer's window position when it changes
//   "faded"                  Escape's fade has been presented; exit 0 follows
//   "present <n>"            with --presents: the n-th frame has been presented
// Each frame marks the pixel under the pointer in magenta. "--scale N",
// "--fullscreen" and "--window-id ID" go to the SDL backend as plovdemo's
// options do. "--preview" draws as a Windows screensaver's preview into a
// 152x112 window that the probe makes itself (previewparent.h).
#include "image/img.h"
#include "platform/host.h"
#include "platform/desktop.h"
#include "platform/saver.h"
#include "platform/windpy.h"
#include "platform/winkbd.h"
#include "platform/winmain.h"
#include "platform/winptr.h"
#include "sound/winsnd.h"
#include "tests/e2e/previewparent.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool printPresents = false;  // --presents

void probe() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    WINDPY *display = WINDPY_new();
    WINKBD *keyboard = WINKBD_new();
    WINSND *sound = WINSND_new();  // loops a second of the start-up noise
    WINPTR *pointer = WINPTR_new();
    IMG *screen = IMG_new();
    IMG_setSize(screen, 256, 256);
    int32_t lastX = -100000, lastY = -100000;
    for (uint32_t frame = 0;; ++frame) {
        uint32_t start = HOST_ticks();
        IMG_clear(screen, 0x204080u + (frame & 0x7F));
        IMG_fillRect(screen, static_cast<int32_t>(frame % 224), 100, 32, 32, 0xFFFFFFu);
        WINPTR_read(pointer);
        IMG_setPixel(screen, pointer->windowX, pointer->windowY, 0xFF00FFu);
        WINDPY_present(display, screen);
        if (printPresents) std::printf("present %u\n", static_cast<unsigned>(frame + 1));
        if (pointer->windowX != lastX || pointer->windowY != lastY) {
            lastX = pointer->windowX;
            lastY = pointer->windowY;
            std::printf("pointer %d %d\n", lastX, lastY);
        }
        bool pressed = WINKBD_pendingKey != 0;  // a key without a character polls as 0
        WINKBD_poll(keyboard);
        int32_t character = keyboard->keyBuffer[0];
        WINMAIN_pumpMessage();
        keyboard->keyBuffer[0] = 0;
        if (pressed) std::printf("key %d\n", character);
        if (character == 27) {
            for (int pass = 0; pass < 32; ++pass) {
                IMG_subColor(screen, 0x808080u);
                WINDPY_present(display, screen);
            }
            std::printf("faded\n");
            WINSND_delete(&sound);
            std::exit(0);
        }
        uint32_t spent = HOST_ticks() - start;
        if (spent < 33) HOST_sleep(33 - spent);
    }
}

}  // namespace

int main(int argc, char **argv) {
    DESKTOP_OPTIONS options{1, false, false, nullptr, 0, 0, 0, false, 0.0, "F1\tthis list\nEscape\tfade out and quit\n", 0, 0};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) options.scale = std::atoi(argv[++i]);
        else if (arg == "--fullscreen") options.fullscreen = true;
        else if (arg == "--window-id" && i + 1 < argc && DESKTOP_windowId(argv[i + 1], &options.window)) ++i;
        else if (arg == "--presents") printPresents = true;
        else if (arg == "--preview") {
            options.saver = SAVER_PREVIEW;
            options.saverWindow = PREVIEWPARENT_make(152, 112);  // Windows' own preview size
            if (!options.saverWindow) {
                std::fprintf(stderr, "hostprobe: no screensaver preview on this backend\n");
                return 2;
            }
        }
        else {
            std::fprintf(stderr, "hostprobe: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (!DESKTOP_configure(&options)) return 2;
    return WINMAIN_run(probe);
}
