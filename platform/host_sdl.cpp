// host_sdl.cpp -- the host on SDL2: one fixed-size window whose framebuffer
// (SDL's window surface) takes each frame, key presses as the only input
// events, and a 44100 Hz mono 16-bit audio device that loops a WAV image.
// The window may show the picture scaled or fullscreen (desktop.h); the show
// sees an unscaled model of it (see View).
#include "core/limiter.h"
#include "platform/sdl/alsaquiet.h"
#include "platform/bitmap.h"
#include "platform/desktop.h"
#include "platform/host.h"
#include "platform/sdl/foreign.h"
#include "platform/wavdata.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(PLOVDEMO_X11)
#include <X11/extensions/XInput2.h>
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND) && defined(PLOVDEMO_WAYLAND)
#include <wayland-client-core.h>
#endif

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Borders &) const = default;
};

struct Sdl {
    bool          video = false;
    SDL_Window   *window = nullptr;
    // The last frame: taken straight into the window surface `shown` while
    // that surface is the picture at its own size, else into `picture`,
    // which is then scaled or placed into the window surface.
    SDL_Surface  *picture = nullptr;  // 0x00RRGGBB, the frame's size; owned
    SDL_Surface  *shown = nullptr;    // the window surface holding the last frame alone, or null
    SDL_Surface  *letterboxed = nullptr;  // the window surface already black around `letterbox`, or null
    SDL_Rect      letterbox{};
    int           pictureW = 0, pictureH = 0;  // the last frame's size; 0 before the first
    Borders       placed;        // the frame the last move was computed with
    int32_t       cursorCount = 0;
    bool          presented = false;  // a present since the last peek for messages
    bool          resized = false;    // a size message is due

    // From DESKTOP_configure.
    int32_t       scale = 1;     // window pixels per picture pixel; DESKTOP_SCALE_AUTO until the window exists
    bool          startFullscreen = false;
    bool          fullscreen = false;
    std::vector<uint32_t> icon;
    int32_t       iconWidth = 0, iconHeight = 0;

    bool          windowGone = false;   // another client destroyed the window
    FOREIGN       foreign{};            // another program's window we draw into, from DESKTOP_configure
    bool          silent = false;       // muted, or the sound device went away
    bool          louder = false;       // a volume: the samples go through the limiter
    LIMITER       limiter{};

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

// Longest wait of a peek that follows a peek without a present (the pause
// loop): a key or any other event ends the wait at once, so it can be long,
// and a paused show wakes four times a second instead of a hundred.
constexpr int32_t kIdleWaitMillis = 250;

[[noreturn]] void cannotShow(const char *cause) {
    std::fprintf(stderr, "plovdemo: cannot show the window: %s\n", cause);
    std::exit(1);
}

// Quotient rounded down, also for a negative dividend: a pointer left of the
// picture is left of its first pixel.
int floorDiv(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return static_cast<int>(q);
}

void notePointer(const SDL_SysWMmsg *message);
void keepPicture();

// Only what the show handles may enter the queue: pointer motion, key
// releases, text input and the like would otherwise wait ahead of key presses
// that the pump takes one per frame.
int keepEvent(void *, SDL_Event *event) {
    switch (event->type) {
    case SDL_SYSWMEVENT:  // read here, as SDL pumps it, and never queued
        notePointer(event->syswm.msg);
        FOREIGN_note(&sdl.foreign, event->syswm.msg);
        sdl.windowGone = sdl.windowGone || sdl.foreign.gone;
        return 0;
    case SDL_QUIT:
    case SDL_KEYDOWN:
    case SDL_AUDIODEVICEREMOVED:
        return 1;
    case SDL_WINDOWEVENT:
        switch (event->window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL has just let go of the window surface, which it frees when
            // it is next asked for one: the last frame leaves it now.
            keepPicture();
            sdl.letterboxed = nullptr;
            return 1;
        case SDL_WINDOWEVENT_CLOSE:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:  // ends the wait of a minimised window's present
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(PLOVDEMO_X11)
XErrorHandler previousErrorHandler = nullptr;
Window        xWindow = 0;  // the X window under the SDL window, once known

// The X server is gone (killed, or our connection closed): nothing of the
// display can be used any more, and SDL's shutdown would wait on it for ever.
// Silence the sound and leave at once, without the exit handlers.
int lostDisplay(Display *display) {
    std::fprintf(stderr, "plovdemo: lost the display: the connection to X server %s broke\n",
                 display ? DisplayString(display) : "");
    if (sdl.device) SDL_PauseAudioDevice(sdl.device, 1);
    std::fflush(stderr);
    _exit(1);
}

// Another client destroyed our window: every later request on it fails with
// BadWindow or BadDrawable. The show ends as when the window is closed; other
// errors go to the handler that was there before.
int requestFailed(Display *display, XErrorEvent *error) {
    const bool ours = xWindow != 0 && (error->resourceid == xWindow || sdl.windowGone);
    if (ours && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        sdl.windowGone = true;
        return 0;
    }
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

// Runs before SDL_Quit. SDL would destroy the window that is already gone, and
// that error could arrive after SDL has put Xlib's own handler back, which
// ends the process with status 1: leave as a closed window leaves instead.
void leaveWithoutWindow() {
    if (!sdl.windowGone) return;
    if (sdl.device) SDL_PauseAudioDevice(sdl.device, 1);
    std::fflush(nullptr);
    _exit(0);
}

// Where the X events last put the pointer. While it is in our window the
// server reports every move to us, warps by other clients included, each with
// the screen position: then the last report is where the pointer is, and no
// round trip to the server is needed to ask. Once it leaves (into another
// window, or because another client grabbed it) nothing more is reported, and
// the server is asked again. SDL2 selects the core crossing events on its
// window and the motion either as core events or, with XInput 2, as its
// device events; all reach us as window-manager messages while SDL pumps.
struct SeenPointer {
    bool inWindow = false;  // an enter into our window came after the last leave
    int  x = 0, y = 0;      // screen position of the last report
};
SeenPointer seenPointer;
int         inputOpcode = -1;  // the XInput extension's major opcode; -1 without it

void notePointer(const SDL_SysWMmsg *message) {
    if (!message || message->subsystem != SDL_SYSWM_X11 || xWindow == 0) return;
    const XEvent &event = message->msg.x11.event;
    switch (event.type) {
    case EnterNotify:
    case LeaveNotify:
        if (event.xcrossing.window != xWindow) return;
        seenPointer = {event.type == EnterNotify && event.xcrossing.same_screen, event.xcrossing.x_root,
                       event.xcrossing.y_root};
        return;
    case MotionNotify:
        if (event.xmotion.window != xWindow || !seenPointer.inWindow) return;
        seenPointer.x = event.xmotion.x_root;
        seenPointer.y = event.xmotion.y_root;
        return;
    case GenericEvent: {
        const XGenericEventCookie &cookie = event.xcookie;
        if (cookie.extension != inputOpcode || cookie.evtype != XI_Motion || !cookie.data) return;
        const XIDeviceEvent *motion = static_cast<const XIDeviceEvent *>(cookie.data);
        if (motion->event != xWindow || !seenPointer.inWindow) return;
        // The server keeps the pointer in whole pixels plus a fraction; its
        // position is the whole part, as XQueryPointer reports it.
        seenPointer.x = static_cast<int>(std::floor(motion->root_x));
        seenPointer.y = static_cast<int>(std::floor(motion->root_y));
        return;
    }
    default:
        return;
    }
}

void watchDisplay() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    XSetIOErrorHandler(lostDisplay);
    previousErrorHandler = XSetErrorHandler(requestFailed);
    std::atexit(leaveWithoutWindow);  // after SDL_Quit's registration, so it runs first
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // the X events, for notePointer
}

void noteWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    xWindow = info.info.x11.window;
    int event = 0, error = 0;
    if (!XQueryExtension(info.info.x11.display, "XInputExtension", &inputOpcode, &event, &error)) inputOpcode = -1;
}

// SDL asks the window manager for fullscreen; without one (a bare X server)
// nobody would answer, so the window covers the screen by itself.
void coverScreen() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display *display = info.info.x11.display;
    const Atom manager = XInternAtom(display, "WM_S0", False);  // owned by an ICCCM window manager
    if (XGetSelectionOwner(display, manager) != None) return;
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl.window), &bounds) != 0) return;
    XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(display, info.info.x11.window);
    XFlush(display);
}
#else
void notePointer(const SDL_SysWMmsg *) {}
void watchDisplay() {}
void noteWindow() {}
void coverScreen() {}
#endif

// SDL ends a Wayland show whose compositor went away as if it were closed;
// it is not: say so and leave with status 1, as a lost X server does.
void quitUnlessCompositorGone() {
#if defined(SDL_VIDEO_DRIVER_WAYLAND) && defined(PLOVDEMO_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl.window || !SDL_GetWindowWMInfo(sdl.window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
    if (wl_display_get_error(info.info.wl.display) == 0) return;
    std::fputs("plovdemo: lost the display: the connection to the Wayland compositor broke\n", stderr);
    if (sdl.device) SDL_PauseAudioDevice(sdl.device, 1);
    std::fflush(stderr);
    _exit(1);
#endif
}

void initVideo() {
    if (sdl.video) return;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) cannotShow(SDL_GetError());
    const char *driver = SDL_GetCurrentVideoDriver();
    // SDL would make the X11 window surface a texture of an OpenGL renderer;
    // a plain X server without GPU needs the shared-memory framebuffer, which
    // SDL takes only when told. Elsewhere (Wayland) there is no framebuffer of
    // the driver's own, and SDL makes the window surface a texture of the
    // first accelerated renderer it has that works. SDL reads the hint when
    // the first window surface is made.
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    bool invisible = !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (invisible && !(asked && driver && std::strcmp(asked, driver) == 0))
        cannotShow("no display (SDL fell back to an invisible video driver; is DISPLAY set?)");
    sdl.video = true;
    std::atexit(SDL_Quit);  // closes the audio device before the process goes
    watchDisplay();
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

int32_t pictureWidth() { return sdl.pictureW > 0 ? sdl.pictureW : 256; }
int32_t pictureHeight() { return sdl.pictureH > 0 ? sdl.pictureH : 256; }

// Where the picture is, and the window as the show sees it. The show works
// with an unscaled model: a client area of the picture's size, framed by the
// real borders (none in fullscreen), whose screen position is the real client
// area shrunk about its centre (in a window) or the picture's top-left (in
// fullscreen). Its rectangles and pointer positions all come from here, so
// the show's centring and its pointer formula give the real answer: centring
// the model centres the real window, and the model pointer's offset from the
// model client area is the picture pixel under the real pointer.
struct View {
    int     windowX = 0, windowY = 0;   // real client area, screen coordinates
    int     windowW = 1, windowH = 1;   // its size in screen coordinates
    int     outputW = 1, outputH = 1;   // its size in output pixels (more on a HiDPI screen)
    int     pictureScale = 1;           // output pixels per picture pixel
    int     pictureShrink = 1;          // picture pixels per output pixel (a window smaller than the picture)
    SDL_Rect picture{};                 // the picture in output pixels
    int     modelX = 0, modelY = 0;     // the model client area, screen coordinates
    int     modelW = 256, modelH = 256;
    Borders modelBorders;
};

View view() {
    View v;
    if (!sdl.window) return v;
    SDL_GetWindowPosition(sdl.window, &v.windowX, &v.windowY);
    SDL_GetWindowSize(sdl.window, &v.windowW, &v.windowH);
    v.windowW = std::max(v.windowW, 1);
    v.windowH = std::max(v.windowH, 1);
    SDL_GetWindowSizeInPixels(sdl.window, &v.outputW, &v.outputH);
    v.outputW = std::max(v.outputW, 1);
    v.outputH = std::max(v.outputH, 1);
    const int w = pictureWidth(), h = pictureHeight();
    if (sdl.fullscreen) {  // or another program's window
        const DESKTOP_FIT fit = DESKTOP_fit(v.outputW, v.outputH, w, h);
        v.pictureScale = fit.scale;
        v.pictureShrink = fit.shrink;
        v.picture = {fit.x, fit.y, fit.width, fit.height};
        v.modelX = v.windowX + floorDiv(int64_t{v.picture.x} * v.windowW, v.outputW);
        v.modelY = v.windowY + floorDiv(int64_t{v.picture.y} * v.windowH, v.outputH);
        v.modelW = w;
        v.modelH = h;
        return v;
    }
    // At the top-left corner, as the unscaled show draws it; a window of
    // another size than scale x picture is a resize the show snaps back. A
    // window manager may keep a larger one (a maximised window, where the
    // fixed size is not honoured): there the picture sits in the middle and
    // the rest is cleared.
    v.pictureScale = std::max(1, sdl.scale * v.outputW / v.windowW);
    v.picture = {0, 0, w * v.pictureScale, h * v.pictureScale};
    if (v.outputW > v.picture.w) v.picture.x = (v.outputW - v.picture.w) / 2;
    if (v.outputH > v.picture.h) v.picture.y = (v.outputH - v.picture.h) / 2;
    v.modelW = std::max(v.windowW / sdl.scale, 1);
    v.modelH = std::max(v.windowH / sdl.scale, 1);
    v.modelX = v.windowX + (v.windowW - v.modelW) / 2;
    v.modelY = v.windowY + (v.windowH - v.modelH) / 2;
    v.modelBorders = borders();
    return v;
}

// The last frame, copied out of the window surface it lives in alone, so
// that it outlives that surface (a resize, fullscreen, the pause).
void keepPicture() {
    SDL_Surface *from = sdl.shown;
    sdl.shown = nullptr;
    if (!from || !sdl.picture) return;
    const size_t row = static_cast<size_t>(sdl.pictureW) * 4;
    for (int y = 0; y < sdl.pictureH; ++y)
        std::memcpy(static_cast<uint8_t *>(sdl.picture->pixels) + static_cast<size_t>(y) * sdl.picture->pitch,
                    static_cast<const uint8_t *>(from->pixels) + static_cast<size_t>(y) * from->pitch, row);
}

// The window surface. SDL makes a new one after a size change and frees the
// old one here, so the last frame is kept first when the size has changed.
SDL_Surface *windowSurface() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(sdl.window, &w, &h);
    if (sdl.shown && (sdl.shown->w != w || sdl.shown->h != h)) keepPicture();
    return SDL_GetWindowSurface(sdl.window);
}

// Whether the window surface is the picture, pixel for pixel: then a frame
// is taken straight into it.
bool direct(const View &v, const SDL_Surface *surface) {
    return surface && surface->format->format == SDL_PIXELFORMAT_RGB888 && v.picture.x == 0 && v.picture.y == 0 &&
           v.picture.w == surface->w && v.picture.h == surface->h && v.pictureScale == 1 && v.pictureShrink == 1;
}

// The kept picture into a window surface of its own form at a whole scale,
// where the scaled picture lies inside the surface: SDL's stretch, which
// steps through 16.16 positions pixel by pixel, took most of a scale-4
// present. False where it did nothing.
bool enlarge(const View &v, SDL_Surface *surface) {
    const SDL_Rect &to = v.picture;
    if (!sdl.picture || surface->format->format != SDL_PIXELFORMAT_RGB888 || to.x < 0 || to.y < 0 ||
        to.x + to.w > surface->w || to.y + to.h > surface->h || to.w != sdl.pictureW * v.pictureScale ||
        to.h != sdl.pictureH * v.pictureScale)
        return false;
    uint32_t *at = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(surface->pixels) +
                                                static_cast<size_t>(to.y) * static_cast<size_t>(surface->pitch)) +
                   to.x;
    return BITMAP_enlarge(static_cast<const uint32_t *>(sdl.picture->pixels), sdl.pictureW, sdl.pictureH,
                          sdl.picture->pitch, v.pictureScale, at, surface->pitch);
}

// Puts the kept picture into the window surface, scaled and placed, and
// shows it; nothing before the first frame.
void redraw() {
    if (!sdl.window || !sdl.picture) return;
    SDL_Surface *surface = windowSurface();
    if (!surface) return;
    if (sdl.shown != surface) {
        // A surface SDL has made since the last frame: the one that held it
        // is gone, and the frame was kept when SDL let go of it.
        sdl.shown = nullptr;
        const View v = view();
        // A picture that covers the whole output overwrites every pixel of
        // it; only a letterbox or a window larger than the picture needs the
        // clear, once for each surface: no frame draws outside the picture.
        const bool margins = v.picture.x > 0 || v.picture.y > 0 || v.picture.w < surface->w || v.picture.h < surface->h;
        if (margins && !(sdl.letterboxed == surface && SDL_RectEquals(&sdl.letterbox, &v.picture))) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
            sdl.letterboxed = surface;
            sdl.letterbox = v.picture;
        }
        SDL_Rect to = v.picture;
        if (v.pictureShrink > 1) FOREIGN_blitShrunk(&sdl.foreign, sdl.picture, v.pictureShrink, surface, &to);
        else if (!enlarge(v, surface))
            SDL_BlitScaled(sdl.picture, nullptr, surface, &to);  // nearest: a scaled pixel is a sharp block
        if (direct(v, surface)) sdl.shown = surface;
    }
    SDL_UpdateWindowSurface(sdl.window);
}

void setFullscreen(bool on) {
    if (!sdl.window || on == sdl.fullscreen || sdl.foreign.window) return;
    if (SDL_SetWindowFullscreen(sdl.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "plovdemo: warning: no fullscreen: %s\n", SDL_GetError());
        return;
    }
    sdl.fullscreen = on;
    if (on) coverScreen();
    else sdl.resized = true;  // back to the scaled window, centred
    redraw();
}

// F11 and Alt+Enter belong to the window, not to the show.
bool togglesFullscreen(const SDL_KeyboardEvent &key) {
    if (key.keysym.sym == SDLK_F11) return true;
    const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

uint32_t virtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    if (key == SDLK_SPACE) return HOST_KEY_SPACE;
    if (key == SDLK_ESCAPE) return HOST_KEY_ESCAPE;
    return HOST_KEY_OTHER;
}

void SDLCALL fillAudio(void *, Uint8 *stream, int length) {
    WAVDATA_fillThrough(sdl.louder ? &sdl.limiter : nullptr, sdl.samples, sdl.sampleBytes, sdl.loop, &sdl.position,
                        &sdl.finished, stream, length);
}

bool openAudio() {
    if (sdl.device) return true;
    if (sdl.audioFailed) return false;
    ALSAQUIET quiet = ALSAQUIET_begin();  // the warning below is the show's one line
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = HOST_soundRate;
        want.format = AUDIO_S16LSB;  // the WAV image's byte order
        want.channels = 1;
        // 2048 frames, 46 ms: the device thread wakes 21.5 times a second. It
        // runs while the show is paused too (the loop keeps playing), where its
        // wake-ups were most of what the pause cost with 1024.
        want.samples = 2048;
        want.callback = fillAudio;
        sdl.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    ALSAQUIET_end(&quiet);
    if (!sdl.device) {
        std::fprintf(stderr, "plovdemo: warning: no sound, no audio device opens: %s\n", SDL_GetError());
        sdl.audioFailed = true;
        return false;
    }
    return true;
}

// The device is gone (unplugged, or its server stopped): the show goes on
// without sound, and says so once.
void lostSound() {
    if (!sdl.device) return;
    std::fputs("plovdemo: warning: the sound device went away; the show goes on without sound\n", stderr);
    SDL_CloseAudioDevice(sdl.device);
    sdl.device = 0;
    sdl.samples = nullptr;
    sdl.silent = true;
}

// The scale the window is made with, for a picture of width x height: --scale
// auto's, or the one asked for as far as it fits the screen's usable part
// (the frame a window manager adds is not known before the window is shown).
int32_t windowScale(int32_t width, int32_t height) {
    SDL_Rect bounds{};
    if (sdl.scale == DESKTOP_SCALE_AUTO)
        return SDL_GetDisplayBounds(0, &bounds) == 0 ? DESKTOP_autoScale(std::min(width, height), bounds.w, bounds.h) : 1;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return sdl.scale;
    char note[200];
    const int32_t scale = DESKTOP_fitScale(sdl.scale, width, height, 0, 0, bounds.w, bounds.h, note, sizeof note);
    std::fputs(note, stderr);
    return scale;
}

void setIcon() {
    if (sdl.icon.empty()) return;
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(sdl.icon.data(), sdl.iconWidth, sdl.iconHeight, 32,
                                                              sdl.iconWidth * 4, SDL_PIXELFORMAT_RGB888);
    if (!surface) return;
    SDL_SetWindowIcon(sdl.window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

bool DESKTOP_configure(const DESKTOP_OPTIONS *options) {
    if (!options || sdl.window) return false;
    const bool scaleOk = options->scale == DESKTOP_SCALE_AUTO || (options->scale >= 1 && options->scale <= DESKTOP_SCALE_MAX);
    const bool iconOk = !options->icon || (options->iconWidth > 0 && options->iconHeight > 0 &&
                                           options->iconWidth <= 1024 && options->iconHeight <= 1024);
    const bool volumeOk = options->volumeDb >= DESKTOP_VOLUME_MIN && options->volumeDb <= DESKTOP_VOLUME_MAX;
    if (!scaleOk || !iconOk || !volumeOk || options->saver != 0) return false;  // a screensaver's mode is Windows'
    if ((options->window != 0 || options->root) && !FOREIGN_find(&sdl.foreign, options->window, options->root))
        return false;
    sdl.louder = options->volumeDb != 0.0;
    if (sdl.louder) LIMITER_init(&sdl.limiter, options->volumeDb, -1.0, HOST_soundRate);
    sdl.scale = options->scale;
    sdl.startFullscreen = options->fullscreen;
    sdl.silent = options->mute;
    sdl.icon.clear();
    if (options->icon) {
        sdl.icon.assign(options->icon, options->icon + static_cast<size_t>(options->iconWidth) * options->iconHeight);
        sdl.iconWidth = options->iconWidth;
        sdl.iconHeight = options->iconHeight;
    }
    return true;
}

bool HOST_createWindow(const char *title, int32_t x, int32_t y, int32_t width, int32_t height) {
    initVideo();
    if (sdl.window) {  // one window per process
        HOST_moveWindow(x, y, width, height);
        return true;
    }
    sdl.scale = windowScale(std::max(width, 1), std::max(height, 1));
    // Not resizable: SDL gives the window fixed size hints, which follow each
    // size the show sets, so a window manager offers no resize or maximise.
    // Another program's window has its owner's size: the picture fits it as
    // it fits the screen in fullscreen, and nothing of ours (title, icon) goes on it.
    sdl.fullscreen = sdl.foreign.window != 0;
    sdl.window = sdl.foreign.window ? FOREIGN_take(&sdl.foreign)
                                    : SDL_CreateWindow(title, x, y, std::max(width, 1) * sdl.scale,
                                                       std::max(height, 1) * sdl.scale,
                                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) cannotShow(SDL_GetError());
    noteWindow();
    if (!sdl.foreign.window) setIcon();
    if (!SDL_GetWindowSurface(sdl.window)) cannotShow(SDL_GetError());
    sdl.placed = borders();
    return true;
}

// The model's outer rectangle (see View) becomes the real one: the client
// area grows by the scale about the model client area's centre.
void HOST_moveWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!sdl.window || sdl.fullscreen) return;  // no snap-back in fullscreen
    Borders b = borders();
    const int modelW = std::max(width - b.left - b.right, 1), modelH = std::max(height - b.top - b.bottom, 1);
    const int realW = modelW * sdl.scale, realH = modelH * sdl.scale;
    SDL_SetWindowSize(sdl.window, realW, realH);
    SDL_SetWindowPosition(sdl.window, x + b.left - (realW - modelW) / 2, y + b.top - (realH - modelH) / 2);
    sdl.placed = b;
}

void HOST_showWindow() {
    if (!sdl.window) return;
    if (!sdl.foreign.window) SDL_ShowWindow(sdl.window);  // another program's window is its owner's to map
    if (sdl.startFullscreen) {
        sdl.startFullscreen = false;
        setFullscreen(true);
    }
    redraw();
}

bool HOST_windowRect(HOST_RECT *outer) {
    if (!sdl.window || !outer) return false;
    const View v = view();
    const Borders &b = v.modelBorders;
    *outer = {v.modelX - b.left, v.modelY - b.top, v.modelX + v.modelW + b.right, v.modelY + v.modelH + b.bottom};
    return true;
}

bool HOST_clientRect(HOST_RECT *client) {
    if (!sdl.window || !client) return false;
    const View v = view();
    *client = {0, 0, v.modelW, v.modelH};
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
    const Borders b = view().modelBorders;
    if (width) *width = b.left;
    if (height) *height = b.bottom;
}

bool HOST_peekMessage(HOST_MESSAGE *message) {
    if (!message || !sdl.video) return false;
    FOREIGN_waitWhileHidden(&sdl.foreign, sdl.window);
    if (sdl.windowGone) {
        *message = {HOST_MSG_DESTROY, 0};
        return true;
    }
    // Called again with nothing presented in between, the caller is idle (the
    // show's pause loop): wait briefly for the next event instead of spinning.
    SDL_Event event;
    if (!sdl.presented) keepPicture();  // no frame for a while: redraws take the kept one
    bool waited = !sdl.presented && SDL_WaitEventTimeout(&event, kIdleWaitMillis) == 1;
    sdl.presented = false;
    for (; waited || SDL_PollEvent(&event); waited = false) {
        switch (event.type) {
        case SDL_QUIT:  // window closed, or SIGINT
            quitUnlessCompositorGone();
            *message = {HOST_MSG_DESTROY, 0};
            return true;
        case SDL_KEYDOWN:  // repeats of a held key included
            if (togglesFullscreen(event.key)) {
                if (!event.key.repeat) setFullscreen(!sdl.fullscreen);
                break;
            }
            *message = {HOST_MSG_KEYDOWN, virtualKey(event.key.keysym.sym)};
            return true;
        case SDL_AUDIODEVICEREMOVED:
            if (!event.adevice.iscapture && event.adevice.which == sdl.device) lostSound();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                *message = {HOST_MSG_DESTROY, 0};
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !sdl.fullscreen) {
                *message = {HOST_MSG_SIZE, 0};
                return true;
            }
            redraw();  // exposed, or a fullscreen size: the picture shows the last present
            break;
        default:
            break;
        }
    }
    // A window manager reports its frame only after decorating the window;
    // a changed frame is a changed outer size, so the window is re-centred.
    if (sdl.window && !sdl.fullscreen && (sdl.resized || !(borders() == sdl.placed))) {
        sdl.placed = borders();
        sdl.resized = false;
        *message = {HOST_MSG_SIZE, 0};
        return true;
    }
    return false;
}

bool HOST_present(const HOST_FRAME *frame) {
    if (!sdl.window || !frame || !frame->pixels || frame->width <= 0 || frame->height <= 0) return false;
    const int32_t width = frame->width, height = frame->height;
    if (!sdl.picture || sdl.pictureW != width || sdl.pictureH != height) {
        keepPicture();  // into the old picture, which goes now
        if (sdl.picture) SDL_FreeSurface(sdl.picture);
        sdl.picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        sdl.pictureW = sdl.picture ? width : 0;
        sdl.pictureH = sdl.picture ? height : 0;
        if (!sdl.picture) return false;
    }
    SDL_Surface *surface = windowSurface();
    // Straight into the window's framebuffer when it is the picture at its
    // own size: the frame's one copy. Else into the picture, then scaled.
    const bool straight = surface && direct(view(), surface);
    SDL_Surface *into = straight ? surface : sdl.picture;
    if (!BITMAP_takeTexture(frame, static_cast<uint32_t *>(into->pixels), into->pitch)) return false;
    sdl.shown = straight ? surface : nullptr;
    sdl.presented = true;
    if (straight) SDL_UpdateWindowSurface(sdl.window);
    else redraw();
    // A minimised window is seen by no one: the show waits here, as a pause
    // does (the sound loops on), until the window is restored or an event
    // waits for the show (a key, a close, SIGINT).
    while (!sdl.windowGone && (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MINIMIZED) &&
           SDL_WaitEventTimeout(nullptr, kIdleWaitMillis) == 0) {
    }
    return true;
}

uint32_t HOST_ticks() { return SDL_GetTicks(); }

void HOST_sleep(uint32_t millis) { SDL_Delay(millis); }

int32_t HOST_showCursor(bool show) {
    sdl.cursorCount += show ? 1 : -1;
    if (sdl.video) SDL_ShowCursor(sdl.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return sdl.cursorCount;
}

namespace {

// The pointer's real screen position.
bool realPointer(int *x, int *y) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(PLOVDEMO_X11)
    if (seenPointer.inWindow) {
        *x = seenPointer.x;
        *y = seenPointer.y;
        return true;
    }
    // SDL's global mouse state on X11 is a cache refreshed by raw device
    // motion only, so a warped pointer would go unseen: ask the server.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdl.window && SDL_GetWindowWMInfo(sdl.window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display *display = info.info.x11.display;
        Window root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        return XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX, &windowY, &buttons);
    }
#endif
    SDL_GetGlobalMouseState(x, y);
    return true;
}

}  // namespace

// In the model's coordinates (see View): the model client area's position
// plus the picture pixel under the real pointer.
bool HOST_pointerPosition(int32_t *screenX, int32_t *screenY) {
    if (!sdl.video || !screenX || !screenY) return false;
    if (sdl.window && sdl.foreign.window) {
        // A screensaver shows no pointer, whatever SDL believes of another
        // program's window's position: the show sees it beside its picture.
        const View v = view();
        *screenX = v.modelX - v.modelW;
        *screenY = v.modelY - v.modelH;
        return true;
    }
    int x = 0, y = 0;
    if (!realPointer(&x, &y)) return false;
    if (!sdl.window) {
        *screenX = x;
        *screenY = y;
        return true;
    }
    const View v = view();
    const int outputX = floorDiv(int64_t{x - v.windowX} * v.outputW, v.windowW);
    const int outputY = floorDiv(int64_t{y - v.windowY} * v.outputH, v.windowH);
    *screenX = v.modelX + floorDiv(int64_t{outputX - v.picture.x} * v.pictureShrink, v.pictureScale);
    *screenY = v.modelY + floorDiv(int64_t{outputY - v.picture.y} * v.pictureShrink, v.pictureScale);
    return true;
}

bool HOST_playSound(const uint8_t *image, int32_t bytes, bool loop) {
    const uint8_t *samples = nullptr;
    int32_t sampleBytes = 0;
    if (!WAVDATA_findSamples(image, bytes, &samples, &sampleBytes)) return false;
    if (sdl.silent) {  // as if played: a single playback takes its time
        if (!loop) SDL_Delay(static_cast<uint32_t>(int64_t{sampleBytes} * 1000 / (2 * 44100)));
        return true;
    }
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
    // A device that goes away stops calling back: it ends the wait too.
    for (bool done = false; !done;) {
        SDL_Delay(5);
        SDL_LockAudioDevice(sdl.device);
        done = sdl.finished;
        SDL_UnlockAudioDevice(sdl.device);
        done = done || SDL_GetAudioDeviceStatus(sdl.device) != SDL_AUDIO_PLAYING;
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
