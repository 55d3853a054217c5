// foreign.h -- the SDL backend's window of another program, on X11: a
// screensaver daemon's window (XSCREENSAVER_WINDOW, --window-id) or the root
// window. The show draws into it as its owner hands it over: we never move,
// resize, map, decorate or destroy it; we follow its size, whether it can be
// seen, and its end.
#pragma once
#include <cstdint>

struct SDL_Rect;
struct SDL_Surface;
struct SDL_SysWMmsg;
struct SDL_Window;

struct FOREIGN {
    uint64_t     window;    // the X window id; 0: the show has a window of its own
    bool         unmapped;  // its owner has unmapped it
    bool         obscured;  // other windows cover all of it
    bool         gone;      // its owner destroyed it
    SDL_Surface *shrunk;    // the picture at a fraction of its size, for a small window; owned
};

// Before SDL opens the display, on a connection of its own: the window exists
// there (window 0 with root: the screen's root window); sets foreign->window,
// and from then on SIGTERM, which ends a screensaver's hack, ends the program
// at once with status 0 (nothing of ours needs saving). False after one line
// on standard error for a window the display does not have, or one nobody can
// draw into. Without an X display it says so in one line and ends the program
// with status 1, as a window that cannot show does.
bool FOREIGN_find(FOREIGN *foreign, uint64_t window, bool root);

// The window as SDL's, told its size, map and destruction. Where SDL cannot
// take it (another video driver than X11's) it says so in one line and ends
// the program with status 1. Called by HOST_createWindow after SDL_Init.
SDL_Window *FOREIGN_take(FOREIGN *foreign);

// What an X event says of the window. Called by the backend's event filter
// for every X event as SDL pumps them.
void FOREIGN_note(FOREIGN *foreign, const SDL_SysWMmsg *message);

// Nothing to draw for while the window cannot be seen: waits, without a
// frame, until it can again, until it goes, or until SDL has a quit queued
// (SIGINT). Returns at once while it is seen. Called by HOST_peekMessage.
void FOREIGN_waitWhileHidden(FOREIGN *foreign, SDL_Window *window);

// Puts picture (0x00RRGGBB) at 1/shrink of its size (BITMAP_shrink) into
// surface at `to`, whose size must be that. False when nothing was drawn.
bool FOREIGN_blitShrunk(FOREIGN *foreign, SDL_Surface *picture, int32_t shrink, SDL_Surface *surface,
                        const SDL_Rect *to);
