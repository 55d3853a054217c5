// soundlog.cpp -- web-soundlog: runs the show on the headless host with keys
// queued by presented frame and the pointer held at one place, and prints each
// start and stop of the sound in the form the web page's test hook records:
//   FRAME start LOOP BYTES HASH    (LOOP 0 or 1; HASH FNV-1a 64 of the whole image)
//   FRAME stop
// where FRAME counts the presents so far. Stops after FRAMES presents.
// usage: web-soundlog FRAMES SCREEN_X SCREEN_Y [FRAME:VIRTUAL_KEY ...]
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/fnv.h"
#include "demo/plovdemo.h"
#include "platform/headless.h"
#include "platform/winmain.h"

namespace {

int32_t frameLimit = 0;

void onFrame(int32_t frame, const uint8_t *, int32_t, int32_t) {
    if (frame >= frameLimit) {
        std::fflush(stdout);
        std::_Exit(0);
    }
}

void onSound(uint32_t, const uint8_t *image, int32_t bytes, bool loop) {
    if (image)
        std::printf("%d start %d %d %016llx\n", static_cast<int>(HEADLESS_frames()), loop ? 1 : 0,
                    static_cast<int>(bytes), static_cast<unsigned long long>(FNV_hash(image, static_cast<size_t>(bytes))));
    else
        std::printf("%d stop\n", static_cast<int>(HEADLESS_frames()));
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fputs("usage: web-soundlog FRAMES SCREEN_X SCREEN_Y [FRAME:VIRTUAL_KEY ...]\n", stderr);
        return 2;
    }
    HEADLESS_reset();
    frameLimit = std::atoi(argv[1]);
    HEADLESS_addPointer(0, std::atoi(argv[2]), std::atoi(argv[3]));
    for (int i = 4; i < argc; ++i) {
        int frame = 0;
        unsigned key = 0;
        if (std::sscanf(argv[i], "%d:%u", &frame, &key) != 2) {
            std::fprintf(stderr, "web-soundlog: bad key entry '%s'\n", argv[i]);
            return 2;
        }
        HEADLESS_addKey(frame, key);
    }
    HEADLESS_setFrameHook(onFrame);
    HEADLESS_setSoundHook(onSound);
    return WINMAIN_run(PLOVDEMO_main);
}
