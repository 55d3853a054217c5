// The SDL host's driver of the contract test, on SDL's dummy video and audio
// drivers: SDL's own event queue is the user, and the window's framebuffer is
// what the window shows. With CONTRACT_SDL_VIDEO=x11 (contract_x11.sh, on an
// Xvfb of its own) the video driver is SDL's X11 one, and the user moves the
// real pointer too.
#include "platform/host.h"
#include "tests/platform/contract.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

SDL_Window *window() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window *w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// The window's pixels per client pixel (the model window is 256 wide).
int scale() {
    int width = 0, height = 0;
    SDL_Window *w = window();
    if (!w) return 1;
    SDL_GetWindowSize(w, &width, &height);
    return width >= 256 ? width / 256 : 1;
}

// One window per process: the next test's WINDPY_new moves it back. The
// backend takes an invisible driver only when it is asked for by name.
bool onX11() {
    const char *video = std::getenv("CONTRACT_SDL_VIDEO");
    return video && std::strcmp(video, "x11") == 0;
}

void reset() {
    setenv("SDL_VIDEODRIVER", onX11() ? "x11" : "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

SDL_Keycode keycode(int32_t key) {
    if (key == CONTRACT_keyF1) return SDLK_F1;
    if (key == 27) return SDLK_ESCAPE;
    return static_cast<SDL_Keycode>(key);  // SDL's codes of letters, digits and space are their characters
}

bool press(int32_t key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.windowID = window() ? SDL_GetWindowID(window()) : 0;
    event.key.keysym.sym = keycode(key);
    SDL_PushEvent(&event);
    return true;
}

bool drag() {
    SDL_Window *w = window();
    if (!w) return false;
    SDL_SetWindowPosition(w, 5, 7);
    SDL_SetWindowSize(w, 300, 200);  // reports a size change, as a drag of the border does
    return true;
}

// The X server's pointer, moved as the user would, to the middle of the
// client pixel's block; SDL waits until the server has moved it.
bool point(int32_t x, int32_t y) {
    SDL_Window *w = window();
    if (!w) return false;
    const int s = scale();
    SDL_WarpMouseInWindow(w, x * s + s / 2, y * s + s / 2);
    return true;
}

// The window's framebuffer holds what it shows.
bool shown(int32_t x, int32_t y, uint32_t *pixel) {
    SDL_Window *w = window();
    SDL_Surface *surface = w ? SDL_GetWindowSurface(w) : nullptr;
    const int s = scale();
    if (!surface || surface->format->BytesPerPixel != 4 || x * s >= surface->w || y * s >= surface->h) return false;
    Uint32 read = 0;
    std::memcpy(&read, static_cast<const uint8_t *>(surface->pixels) + static_cast<size_t>(y * s) * surface->pitch +
                           static_cast<size_t>(x * s) * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(read, surface->format, &r, &g, &b);
    *pixel = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    return true;
}

// The dummy driver keeps no screen position of the pointer.
constexpr CONTRACT_DRIVER kDummy{"sdl", reset, press, drag, nullptr, shown};
constexpr CONTRACT_DRIVER kX11{"sdl-x11", reset, press, drag, point, shown};

}  // namespace

const CONTRACT_DRIVER *CONTRACT_driver() { return onX11() ? &kX11 : &kDummy; }
