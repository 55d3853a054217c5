// floor.cpp -- the floor of the window's cost: the least an SDL2 program can
// do to show a 256x256 picture the way plovdemo shows its own. Each frame
// copies a static picture into a streaming texture (memcpy), copies the
// texture to the window (SDL_RenderCopy) and presents it (SDL_RenderPresent),
// through SDL's software renderer with the framebuffer hint plovdemo sets on
// X11, in a window of plovdemo's size, paced as plovdemo paces its frames,
// with a 44100 Hz mono audio device playing silence. It calls none of the
// show's code: bench/show_cpu.sh measures the show against it.
//
// usage: plovdemo-floor [--scale N]
//   keys: 5 paces 30 frames a second (the start), 6 paces 60, Escape ends.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSide = 256;

void SDLCALL silence(void *, Uint8 *stream, int length) { std::memset(stream, 0, static_cast<size_t>(length)); }

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "plovdemo-floor: %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

}  // namespace

int main(int argc, char **argv) {
    int32_t scale = 1;
    for (int i = 1; i < argc; ++i) {
        const bool valued = std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc;
        if (!valued) {
            std::fprintf(stderr, "usage: plovdemo-floor [--scale N]\n");
            return 2;
        }
        scale = std::atoi(argv[++i]);
        if (scale < 1 || scale > 8) {
            std::fprintf(stderr, "plovdemo-floor: --scale wants 1 to 8\n");
            return 2;
        }
    }
    // The shared-memory framebuffer, as plovdemo asks for on X11, under the
    // software renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) fail("no SDL");
    SDL_Window *window = SDL_CreateWindow("PLOVDEMO-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kSide * scale, kSide * scale, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) fail("no window");
    SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) fail("no renderer");
    SDL_Texture *texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kSide, kSide);
    if (!texture) fail("no texture");
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_ShowCursor(SDL_DISABLE);

    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = 2048;  // plovdemo's device buffer
    want.callback = silence;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device) SDL_PauseAudioDevice(device, 0);

    std::vector<uint32_t> picture(static_cast<size_t>(kSide) * kSide);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;

    // plovdemo's pacing: the frame's work timed on the millisecond clock, then
    // the rest of the period slept out in whole milliseconds.
    int32_t rate = 30;
    for (;;) {
        const Uint32 start = SDL_GetTicks();
        void *pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            for (int32_t y = 0; y < kSide; ++y)
                std::memcpy(static_cast<uint8_t *>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                            picture.data() + static_cast<size_t>(y) * kSide, kSide * 4);
            SDL_UnlockTexture(texture);
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
            if (event.type != SDL_KEYDOWN) continue;
            if (event.key.keysym.sym == SDLK_ESCAPE) return 0;
            if (event.key.keysym.sym == SDLK_5) rate = 30;
            if (event.key.keysym.sym == SDLK_6) rate = 60;
        }
        const int64_t left = 1000000 / rate - int64_t{SDL_GetTicks() - start} * 1000;
        if (left > 0) SDL_Delay(static_cast<Uint32>(left / 1000));
    }
}
