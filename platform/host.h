// host.h -- the few operating-system services the show needs: one window and
// its rectangles, one message at a time, a 24-bit bitmap copy, a millisecond
// clock and sleep, the pointer and cursor, and looping playback of a WAV image.
// Two backends implement it and are chosen when linking: host_sdl.cpp for the
// show, host_headless.cpp (virtual clock, scripted input, recorded output) for
// tests and the recorder.
#pragma once
#include <cstdint>

struct HOST_RECT {
    int32_t left, top, right, bottom;  // pixels; right and bottom exclusive
};

// Messages the window procedure sees, one per HOST_peekMessage.
enum HOST_MESSAGE_TYPE : int32_t {
    HOST_MSG_NONE    = 0,
    HOST_MSG_DESTROY = 1,  // the window was closed (or the process interrupted)
    HOST_MSG_SIZE    = 2,  // the window's size changed
    HOST_MSG_KEYDOWN = 3,  // param: virtual-key code (see below); repeats arrive again
    HOST_MSG_OTHER   = 4,  // anything else; passed to the default procedure
};

struct HOST_MESSAGE {
    int32_t  type;   // HOST_MESSAGE_TYPE
    uint32_t param;  // the key's virtual-key code for HOST_MSG_KEYDOWN, else 0
};

// Virtual-key codes: letters are 'A'..'Z' whatever the shift state, digits
// '0'..'9', space 32, Escape 27; every other key gets a code from 0x70 up,
// which maps to character 0.
constexpr uint32_t HOST_KEY_ESCAPE = 27;
constexpr uint32_t HOST_KEY_SPACE  = 32;
constexpr uint32_t HOST_KEY_OTHER  = 0x70;

// The unshifted character of a virtual-key code under the codes above: letters,
// digits, space and Escape are their own character, every other code 0. Both
// backends' HOST_mapVirtualKey answer with it.
constexpr int32_t HOST_keyCharacter(int32_t code) {
    const bool letter = code >= 'A' && code <= 'Z';
    const bool digit  = code >= '0' && code <= '9';
    return letter || digit || code == int32_t{HOST_KEY_SPACE} || code == int32_t{HOST_KEY_ESCAPE} ? code : 0;
}

// Window. Called by WINDPY_setSize and WINPTR_read.
bool HOST_createWindow(const char *title, int32_t x, int32_t y, int32_t width, int32_t height);
void HOST_moveWindow(int32_t x, int32_t y, int32_t width, int32_t height);  // outer rectangle
void HOST_showWindow();
bool HOST_windowRect(HOST_RECT *outer);   // screen coordinates of the outer frame
bool HOST_clientRect(HOST_RECT *client);  // client area; left and top are always 0
void HOST_screenSize(int32_t *width, int32_t *height);
void HOST_frameSize(int32_t *width, int32_t *height);  // sizing-frame metrics

// Messages. Called by WINMAIN_pumpMessage: removes at most one, never waits.
bool    HOST_peekMessage(HOST_MESSAGE *message);
int32_t HOST_defaultProc(const HOST_MESSAGE *message);
void    HOST_postQuit(int32_t code);
int32_t HOST_mapVirtualKey(int32_t code);  // unshifted character, or 0

// Copies a 24-bit bottom-up bitmap (rows of width*3 bytes, blue first) into the
// window's client area at (0, 0). Called once per frame by WINDPY_present.
void HOST_blitBitmap(const uint8_t *bits, int32_t width, int32_t height);

// Clock. Called by FPS.
uint32_t HOST_ticks();                 // milliseconds, wraps at 2^32
void     HOST_sleep(uint32_t millis);

// Pointer. Called by WINPTR.
int32_t HOST_showCursor(bool show);    // the display count afterwards
bool    HOST_pointerPosition(int32_t *screenX, int32_t *screenY);

// Sound. Called by WINSND. The image is a whole WAV file (RIFF, PCM, mono,
// 44100 Hz, 16 bits). Looping playback starts at once from the first sample and
// returns at once; otherwise the call plays it once and returns when it ends.
// The caller rewrites the image only after HOST_stopSound.
bool HOST_playSound(const uint8_t *image, int32_t bytes, bool loop);
void HOST_stopSound();
