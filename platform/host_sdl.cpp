// host_sdl.cpp -- the host on SDL2: one resizable window presented through a
// software renderer with one streaming texture, key presses as the only input
// events, and a 44100 Hz mono 16-bit audio device that loops a WAV image.
#include "platform/host.h"
#include "platform/wavdata.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Borders &) const = default;
};

struct Sdl {
    bool          video = false;
    SDL_Window   *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture  *texture = nullptr;
    int           textureWidth = 0, textureHeight = 0;
    Borders       placed;        // the frame the last move was computed with
    int32_t       cursorCount = 0;

    SDL_AudioDeviceID device = 0;
    bool          audioFailed = false;
    // Guarded by the audio device lock: the callback holds it while it runs.
    const uint8_t *samples = nullptr;  // the image's sample data, or null when stopped
    int32_t       sampleBytes = 0;
    int32_t       position = 0;         // next byte of samples to play
    bool          loop = false;
    bool          finished = false;
};

Sdl sdl;

[[noreturn]] void cannotShow(const char *cause) {
    std::fprintf(stderr, "plovdemo: cannot show the window: %s\n", cause);
    std::exit(1);
}

// Only what the show handles may enter the queue: pointer motion, key
// releases, text input and the like would otherwise wait ahead of key presses
// that the pump takes one per frame.
int keepEvent(void *, SDL_Event *event) {
    switch (event->type) {
    case SDL_QUIT:
    case SDL_KEYDOWN:
        return 1;
    case SDL_WINDOWEVENT:
        switch (event->window.event) {
        case SDL_WINDOWEVENT_CLOSE:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

void initVideo() {
    if (sdl.video) return;
    // The window-surface path would go through OpenGL on X11; a plain X
    // server without GPU needs the shared-memory framebuffer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) cannotShow(SDL_GetError());
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    bool invisible = !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (invisible && !(asked && driver && std::strcmp(asked, driver) == 0))
        cannotShow("no display (SDL fell back to an invisible video driver; is DISPLAY set?)");
    sdl.video = true;
    std::atexit(SDL_Quit);  // closes the audio device before the process goes
    SDL_StopTextInput();
    SDL_SetEventFilter(keepEvent, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

Borders borders() {
    Borders b;
    if (!sdl.window || SDL_GetWindowBordersSize(sdl.window, &b.top, &b.left, &b.bottom, &b.right) != 0)
        return Borders{};
    return b;
}

void redraw() {
    if (!sdl.renderer || !sdl.texture) return;
    SDL_Rect where{0, 0, sdl.textureWidth, sdl.textureHeight};
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &where);
    SDL_RenderPresent(sdl.renderer);
}

uint32_t virtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    if (key == SDLK_SPACE) return HOST_KEY_SPACE;
    if (key == SDLK_ESCAPE) return HOST_KEY_ESCAPE;
    return HOST_KEY_OTHER;
}

void SDLCALL fillAudio(void *, Uint8 *stream, int length) {
    while (length > 0) {
        if (!sdl.samples || sdl.sampleBytes <= 0 || sdl.finished) {
            std::memset(stream, 0, static_cast<size_t>(length));
            return;
        }
        int n = std::min(length, sdl.sampleBytes - sdl.position);
        std::memcpy(stream, sdl.samples + sdl.position, static_cast<size_t>(n));
        stream += n;
        length -= n;
        sdl.position += n;
        if (sdl.position >= sdl.sampleBytes) {
            sdl.position = 0;
            if (!sdl.loop) sdl.finished = true;
        }
    }
}

bool openAudio() {
    if (sdl.device) return true;
    if (sdl.audioFailed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16LSB;  // the WAV image's byte order
        want.channels = 1;
        want.samples = 1024;
        want.callback = fillAudio;
        sdl.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    if (!sdl.device) {
        std::fprintf(stderr, "plovdemo: warning: no sound, no audio device opens: %s\n", SDL_GetError());
        sdl.audioFailed = true;
        return false;
    }
    return true;
}

}  // namespace

bool HOST_createWindow(const char *title, int32_t x, int32_t y, int32_t width, int32_t height) {
    initVideo();
    if (sdl.window) {  // one window per process
        HOST_moveWindow(x, y, width, height);
        return true;
    }
    sdl.window = SDL_CreateWindow(title, x, y, std::max(width, 1), std::max(height, 1),
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!sdl.window) cannotShow(SDL_GetError());
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) cannotShow(SDL_GetError());
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    sdl.placed = borders();
    return true;
}

void HOST_moveWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!sdl.window) return;
    // SDL places and sizes the client area; the host interface speaks of the
    // outer frame.
    Borders b = borders();
    SDL_SetWindowSize(sdl.window, std::max(width - b.left - b.right, 1), std::max(height - b.top - b.bottom, 1));
    SDL_SetWindowPosition(sdl.window, x + b.left, y + b.top);
    sdl.placed = b;
}

void HOST_showWindow() {
    if (!sdl.window) return;
    SDL_ShowWindow(sdl.window);
    redraw();
}

bool HOST_windowRect(HOST_RECT *outer) {
    if (!sdl.window || !outer) return false;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(sdl.window, &x, &y);
    SDL_GetWindowSize(sdl.window, &w, &h);
    Borders b = borders();
    *outer = {x - b.left, y - b.top, x + w + b.right, y + h + b.bottom};
    return true;
}

bool HOST_clientRect(HOST_RECT *client) {
    if (!sdl.window || !client) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl.window, &w, &h);
    *client = {0, 0, w, h};
    return true;
}

void HOST_screenSize(int32_t *width, int32_t *height) {
    initVideo();
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) bounds = SDL_Rect{};
    if (width) *width = bounds.w;
    if (height) *height = bounds.h;
}

// The border as WINPTR reads it: the client area starts one border width right
// of the outer left edge and ends one border height above the outer bottom.
void HOST_borderSize(int32_t *width, int32_t *height) {
    Borders b = borders();
    if (width) *width = b.left;
    if (height) *height = b.bottom;
}

bool HOST_peekMessage(HOST_MESSAGE *message) {
    if (!message || !sdl.video) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:  // window closed, or SIGINT
            *message = {HOST_MSG_DESTROY, 0};
            return true;
        case SDL_KEYDOWN:  // repeats of a held key included
            *message = {HOST_MSG_KEYDOWN, virtualKey(event.key.keysym.sym)};
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                *message = {HOST_MSG_DESTROY, 0};
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                *message = {HOST_MSG_SIZE, 0};
                return true;
            }
            redraw();  // exposed: the client area shows the last present
            break;
        default:
            break;
        }
    }
    // A window manager reports its frame only after decorating the window;
    // a changed frame is a changed outer size, so the window is re-centred.
    if (sdl.window && !(borders() == sdl.placed)) {
        sdl.placed = borders();
        *message = {HOST_MSG_SIZE, 0};
        return true;
    }
    return false;
}

void HOST_blitBitmap(const uint8_t *bits, int32_t width, int32_t height) {
    if (!sdl.renderer || !bits || width <= 0 || height <= 0) return;
    if (!sdl.texture || sdl.textureWidth != width || sdl.textureHeight != height) {
        if (sdl.texture) SDL_DestroyTexture(sdl.texture);
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        sdl.textureWidth = sdl.texture ? width : 0;
        sdl.textureHeight = sdl.texture ? height : 0;
        if (!sdl.texture) return;
    }
    void *locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl.texture, nullptr, &locked, &pitch) != 0) return;
    size_t row = static_cast<size_t>(width) * 3;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *from = bits + static_cast<size_t>(height - 1 - y) * row;  // bottom-up
        uint32_t *to = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked) + static_cast<size_t>(y) * pitch);
        for (int32_t x = 0; x < width; ++x, from += 3)
            to[x] = static_cast<uint32_t>(from[0]) | static_cast<uint32_t>(from[1]) << 8 |
                    static_cast<uint32_t>(from[2]) << 16;
    }
    SDL_UnlockTexture(sdl.texture);
    redraw();
}

uint32_t HOST_ticks() { return SDL_GetTicks(); }

void HOST_sleep(uint32_t millis) { SDL_Delay(millis); }

int32_t HOST_showCursor(bool show) {
    sdl.cursorCount += show ? 1 : -1;
    if (sdl.video) SDL_ShowCursor(sdl.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return sdl.cursorCount;
}

bool HOST_pointerPosition(int32_t *screenX, int32_t *screenY) {
    if (!sdl.video || !screenX || !screenY) return false;
    int x = 0, y = 0;
#if defined(SDL_VIDEO_DRIVER_X11) && defined(PLOVDEMO_X11)
    // SDL's global mouse state on X11 is a cache refreshed by raw device
    // motion only, so a warped pointer would go unseen: ask the server.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdl.window && SDL_GetWindowWMInfo(sdl.window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display *display = info.info.x11.display;
        Window root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &buttons))
            return false;
        *screenX = x;
        *screenY = y;
        return true;
    }
#endif
    SDL_GetGlobalMouseState(&x, &y);
    *screenX = x;
    *screenY = y;
    return true;
}

bool HOST_playSound(const uint8_t *image, int32_t bytes, bool loop) {
    const uint8_t *samples = nullptr;
    int32_t sampleBytes = 0;
    if (!WAVDATA_findSamples(image, bytes, &samples, &sampleBytes)) return false;
    if (!openAudio()) return false;
    SDL_LockAudioDevice(sdl.device);
    sdl.samples = samples;
    sdl.sampleBytes = sampleBytes;
    sdl.position = 0;
    sdl.loop = loop;
    sdl.finished = false;
    SDL_UnlockAudioDevice(sdl.device);
    SDL_PauseAudioDevice(sdl.device, 0);
    if (loop) return true;
    for (bool done = false; !done;) {
        SDL_Delay(5);
        SDL_LockAudioDevice(sdl.device);
        done = sdl.finished;
        SDL_UnlockAudioDevice(sdl.device);
    }
    HOST_stopSound();
    return true;
}

void HOST_stopSound() {
    if (!sdl.device) return;
    // Once the lock is ours the callback has returned, and it finds no image
    // when it runs next: the caller may rewrite the image after this returns.
    SDL_LockAudioDevice(sdl.device);
    sdl.samples = nullptr;
    sdl.sampleBytes = 0;
    sdl.position = 0;
    SDL_UnlockAudioDevice(sdl.device);
    SDL_PauseAudioDevice(sdl.device, 1);
}
