// winmain.h -- the window entry, the window procedure and the message pump.
// The entry takes the show's main routine as an argument so that this layer
// never calls upwards.
#pragma once
#include <cstdint>

struct HOST_MESSAGE;

// Registers the window class (nothing to do on this host) and calls
// mainRoutine, which in practice never returns; 0 if it does.
int32_t WINMAIN_run(void (*mainRoutine)());

// Destroy ends the process with status 0; size snaps the client area back to
// WINDPY_clientSize square in the middle of the screen; key down makes the key
// pending for WINKBD_poll. Returns 0: nothing is left for a default procedure to do.
int32_t WINMAIN_windowProc(const HOST_MESSAGE *message);

// Removes and dispatches at most one waiting message; never waits.
// The dispatch result, or 0 when no message was waiting.
int32_t WINMAIN_pumpMessage();
