// startsounds.cpp -- writes the sounds the show starts before its first scene
// presents a frame, in the order it starts them, on the headless host: the
// start-up noise, the sound start-up leaves, and the first scene's (which
// replaces the one before at the same virtual time, so the recorder's WAV never
// holds it, though a real device may play a buffer of it). noise.py checks a
// device's recording against them.
// usage: startsounds FILE   FILE gets, per start, the sample count as a
// little-endian int32 and then the image's 16-bit little-endian samples.
#include "demo/plovdemo.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/winmain.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::FILE *out = nullptr;  // the sounds' file, while the show runs

void onSound(uint32_t, const uint8_t *image, int32_t bytes, bool) {
    if (!image || bytes <= HOST_soundHeaderBytes) return;  // a stop
    const int32_t count = (bytes - HOST_soundHeaderBytes) / 2;
    const uint8_t head[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                             static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    if (std::fwrite(head, 1, 4, out) != 4 ||
        std::fwrite(image + HOST_soundHeaderBytes, 2, static_cast<size_t>(count), out) != static_cast<size_t>(count)) {
        std::fputs("startsounds: cannot write the sounds\n", stderr);
        std::exit(1);
    }
}

void onFrame(int32_t, const uint8_t *, int32_t, int32_t) {
    if (currentScene == sceneStartUp) return;  // start-up's own picture
    const bool written = std::fclose(out) == 0;
    if (!written) std::fputs("startsounds: cannot write the sounds\n", stderr);
    std::exit(written ? 0 : 1);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: startsounds FILE\n", stderr);
        return 2;
    }
    out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    HEADLESS_reset();
    HEADLESS_setSoundHook(onSound);
    HEADLESS_setFrameHook(onFrame);
    WINMAIN_run(PLOVDEMO_main);
    return 1;  // the show ended before its first scene presented a frame
}
