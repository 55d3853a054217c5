// foreign.cpp -- another program's X window under SDL: found on a connection
// of our own, taken with SDL_CreateWindowFrom, followed through the X events
// SDL hands the backend.
#include "platform/sdl/foreign.h"

#include "platform/bitmap.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(PLOVDEMO_X11)
#include <X11/Xlib.h>

namespace {

// Longest wait between looks at a hidden window's state: its X events wake
// the wait at once, a queued quit (SIGINT) within this time.
constexpr int kHiddenWaitMillis = 250;

unsigned long long idOf(const FOREIGN *foreign) { return static_cast<unsigned long long>(foreign->window); }

// XScreenSaver ends its hack with SIGTERM and may start the next one at once:
// leave now, whatever the show is doing (building its tones, waiting).
void endAtOnce(int) { _exit(0); }

bool requestRefused = false;  // set by refused() while FOREIGN_find asks the server

int refused(Display *, XErrorEvent *) {
    requestRefused = true;
    return 0;
}

Display *displayOf(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

}  // namespace

bool FOREIGN_find(FOREIGN *foreign, uint64_t window, bool root) {
    if (!foreign || (window == 0 && !root)) return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("plovdemo: cannot show the window: no X display to find another program's window on "
                   "(is DISPLAY set?)\n", stderr);
        std::exit(1);
    }
    const Window id = window != 0 ? static_cast<Window>(window) : DefaultRootWindow(display);
    requestRefused = false;
    XErrorHandler previous = XSetErrorHandler(refused);
    XWindowAttributes attributes{};
    const bool found = XGetWindowAttributes(display, id, &attributes) != 0 && !requestRefused;
    XSync(display, False);
    XSetErrorHandler(previous);
    const bool drawable = found && attributes.c_class == InputOutput;
    if (!drawable)
        std::fprintf(stderr, "plovdemo: display %s has no window 0x%lx to draw into\n", DisplayString(display), id);
    XCloseDisplay(display);
    if (!drawable) return false;
    foreign->window = id;
    // Before SDL_Init, which then leaves the handler alone: from the first
    // moment on, a SIGTERM finds the program in any state.
    struct sigaction action{};
    action.sa_handler = endAtOnce;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    return true;
}

SDL_Window *FOREIGN_take(FOREIGN *foreign) {
    if (!foreign || foreign->window == 0) return nullptr;
    SDL_Window *window = SDL_CreateWindowFrom(reinterpret_cast<const void *>(static_cast<uintptr_t>(foreign->window)));
    Display *display = displayOf(window);
    if (!display) {
        const char *driver = SDL_GetCurrentVideoDriver();
        std::fprintf(stderr, "plovdemo: cannot draw into window 0x%llx: SDL's %s video driver cannot take it (%s)\n",
                     idOf(foreign), driver ? driver : "", window ? "not an X11 window" : SDL_GetError());
        std::exit(1);
    }
    // SDL asks nothing of a window it did not make: its size, its map and its
    // end come to us only when we ask for them (other clients' masks stay).
    const Window id = static_cast<Window>(foreign->window);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, id, &attributes)) {
        foreign->unmapped = attributes.map_state == IsUnmapped;
        XSelectInput(display, id, attributes.your_event_mask | StructureNotifyMask | VisibilityChangeMask);
        XFlush(display);
    }
    return window;
}

void FOREIGN_note(FOREIGN *foreign, const SDL_SysWMmsg *message) {
    if (!foreign || foreign->window == 0 || !message || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent &event = message->msg.x11.event;
    const Window id = static_cast<Window>(foreign->window);
    switch (event.type) {
    case DestroyNotify:
        if (event.xdestroywindow.window == id) foreign->gone = true;
        return;
    case UnmapNotify:
        if (event.xunmap.window == id) foreign->unmapped = true;
        return;
    case MapNotify:
        if (event.xmap.window == id) foreign->unmapped = false;
        return;
    case VisibilityNotify:
        if (event.xvisibility.window == id) foreign->obscured = event.xvisibility.state == VisibilityFullyObscured;
        return;
    default:
        return;
    }
}

void FOREIGN_waitWhileHidden(FOREIGN *foreign, SDL_Window *window) {
    Display *display = foreign && foreign->window ? displayOf(window) : nullptr;
    if (!display) return;
    for (;;) {
        SDL_PumpEvents();  // reads every X event the server has sent, through FOREIGN_note
        if (!(foreign->unmapped || foreign->obscured) || foreign->gone || SDL_HasEvent(SDL_QUIT)) return;
        pollfd server{ConnectionNumber(display), POLLIN, 0};
        poll(&server, 1, kHiddenWaitMillis);
    }
}

#else

bool FOREIGN_find(FOREIGN *foreign, uint64_t window, bool root) {
    if (!foreign || (window == 0 && !root)) return false;
    std::fputs("plovdemo: cannot draw into another program's window: this build has no X11\n", stderr);
    std::exit(1);
}

SDL_Window *FOREIGN_take(FOREIGN *) { return nullptr; }
void FOREIGN_note(FOREIGN *, const SDL_SysWMmsg *) {}
void FOREIGN_waitWhileHidden(FOREIGN *, SDL_Window *) {}

#endif

bool FOREIGN_blitShrunk(FOREIGN *foreign, SDL_Surface *picture, int32_t shrink, SDL_Surface *surface,
                        const SDL_Rect *to) {
    if (!foreign || !picture || !surface || !to || shrink < 1 || picture->w / shrink != to->w ||
        picture->h / shrink != to->h || picture->format->format != SDL_PIXELFORMAT_RGB888)
        return false;
    if (!foreign->shrunk || foreign->shrunk->w != to->w || foreign->shrunk->h != to->h) {
        SDL_FreeSurface(foreign->shrunk);  // made again only when the window's size changes the fraction
        foreign->shrunk = SDL_CreateRGBSurfaceWithFormat(0, to->w, to->h, 32, SDL_PIXELFORMAT_RGB888);
        if (!foreign->shrunk) return false;
    }
    if (!BITMAP_shrink(static_cast<const uint32_t *>(picture->pixels), picture->w, picture->h, picture->pitch, shrink,
                       static_cast<uint32_t *>(foreign->shrunk->pixels), foreign->shrunk->pitch))
        return false;
    SDL_Rect at = *to;
    return SDL_BlitSurface(foreign->shrunk, nullptr, surface, &at) == 0;
}
