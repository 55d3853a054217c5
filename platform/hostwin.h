// hostwin.h -- the window model of the backends that place their window
// themselves (headless, web, a desktop window kept in place): it implements
// the seven window functions of host.h once, on a model of one window of a
// fixed frame on a screen of a fixed size, so a backend describes its frame
// and follows the model's placements instead of computing rectangles.
//
// The model's outer rectangle is the truth: HOST_windowRect reports it, the
// client area is it less the frame, and a move is a new outer rectangle that
// the backend is told of. A backend whose real window can be moved or sized
// by someone else (a user dragging it) reports the new outer rectangle with
// HOSTWIN_moved and then queues HOST_MSG_SIZE, which the show answers by
// centring the window again.
#pragma once
#include <cstdint>

#include "platform/host.h"

// The screen the window is centred in, and the frame around the client area:
// the outer rectangle's edges lie this far beyond the client area's.
struct HOSTWIN_FRAME {
    int32_t screenWidth;   // pixels
    int32_t screenHeight;
    int32_t left, top, right, bottom;  // frame widths, pixels; the caption belongs to top
};

// A placement of the window, as the model hands it to the backend.
struct HOSTWIN_PLACE {
    const char *title;      // the window's title; only with create
    bool        create;     // HOST_createWindow: make the window, or move the one made
    bool        shown;      // the window is on the screen
    HOST_RECT   outer;      // screen coordinates
    int32_t     clientWidth;  // the client area's size (never negative)
    int32_t     clientHeight;
};

// Written by the backend. Asked whenever the model needs the frame or the
// screen, so a frame may change (another DPI) between calls.
void HOSTWIN_frame(HOSTWIN_FRAME *frame);
// Written by the backend: make (place->create), move and size, or show the
// real window as placed. False refuses a create: the model stays as it was.
bool HOSTWIN_place(const HOSTWIN_PLACE *place);

// Called by the backend: another client moved or sized the window to this
// outer rectangle. Nothing is placed; the backend queues HOST_MSG_SIZE.
void HOSTWIN_moved(const HOST_RECT *outer);
// Called by the backend: no window any more (a test's fresh host).
void HOSTWIN_reset();
