// host.h -- the few operating-system services the show needs: one window and
// its rectangles, one message at a time, the frame's handoff, a millisecond
// clock and sleep, the pointer and cursor, and looping playback of a WAV image.
// Backends implement it and are chosen when linking: host_sdl.cpp for the
// show, host_headless.cpp (virtual clock, scripted input, recorded output) for
// tests and the recorder, host_web.cpp for the show in a web page,
// host_win32.cpp for Windows. A port to a new platform starts from a copy of
// host_null.cpp, the smallest backend that runs the show, which lists the
// steps.
//
// What a backend writes. Every backend writes the eight services marked
// [backend] below: HOST_peekMessage, HOST_present, HOST_ticks, HOST_sleep,
// HOST_showCursor, HOST_pointerPosition, HOST_playSound and HOST_stopSound.
// The seven window functions marked [window] come from one of two places:
//   - a backend that places its window itself (headless, web, a desktop
//     window it keeps in place) links the window model, platform/hostwin.h,
//     which implements all seven, and writes the model's two functions,
//     HOSTWIN_frame (the screen and the frame around the client area) and
//     HOSTWIN_place (make, move or show the real window): ten in all;
//   - a backend whose window a window manager places and scales (SDL)
//     writes the seven itself.
// A backend converts the frame it is handed with platform/bitmap.h.
#pragma once
#include <cstdint>

struct HOST_RECT {
    int32_t left, top, right, bottom;  // pixels; right and bottom exclusive
};

// Messages the window procedure sees, one per HOST_peekMessage.
enum HOST_MESSAGE_TYPE : int32_t {
    HOST_MSG_NONE    = 0,
    HOST_MSG_DESTROY = 1,  // the window was closed (or the process interrupted)
    HOST_MSG_SIZE    = 2,  // the window's size or border changed
    HOST_MSG_KEYDOWN = 3,  // param: virtual-key code (see below); repeats arrive again
    HOST_MSG_OTHER   = 4,  // anything else; the window procedure ignores it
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
// digits, space and Escape are their own character, every other code 0. The
// same on every host, so no backend implements it; WINKBD_poll calls it.
constexpr int32_t HOST_keyCharacter(int32_t code) {
    const bool letter = code >= 'A' && code <= 'Z';
    const bool digit  = code >= '0' && code <= '9';
    return letter || digit || code == int32_t{HOST_KEY_SPACE} || code == int32_t{HOST_KEY_ESCAPE} ? code : 0;
}

// [window] WINDPY_setSize creates the window once, then centres it with the
// rectangles, the screen size, a move and a show.
bool HOST_createWindow(const char *title, int32_t x, int32_t y, int32_t width, int32_t height);
void HOST_moveWindow(int32_t x, int32_t y, int32_t width, int32_t height);  // outer rectangle
void HOST_showWindow();
void HOST_screenSize(int32_t *width, int32_t *height);

// [window] Called by WINDPY_setSize to fit the window and by WINPTR_read, once a frame,
// to turn the pointer's screen position into window coordinates.
bool HOST_windowRect(HOST_RECT *outer);   // screen coordinates of the outer rectangle
bool HOST_clientRect(HOST_RECT *client);  // client area; left and top are always 0

// [window] The window border as WINPTR_read applies it: the client area starts width
// pixels right of the outer left edge and ends height pixels above the outer
// bottom edge. Called by WINPTR_read.
void HOST_borderSize(int32_t *width, int32_t *height);

// [backend] Removes at most one waiting message, never waits for one, except
// when it is called again with nothing presented since (the show's pause
// loop): then a backend may wait for the next message, up to a quarter of a
// second or so, so that a paused show costs nothing; a key must end that
// wait at once. Called by WINMAIN_pumpMessage, which the show calls once a frame.
bool HOST_peekMessage(HOST_MESSAGE *message);

// The frame as the display hands it over: the screen itself. The backend
// converts the picture once into the form it shows or records (bitmap.h) and
// then, when clear is set, sets every pixel of the screen to color in the
// same pass, so the caller's next frame starts from a cleared screen.
struct HOST_FRAME {
    uint32_t *pixels;  // width*height pixels 0x00RRGGBB, top row first; the top byte is not part of the picture
    int32_t   width;   // pixels
    int32_t   height;
    bool      clear;   // set every pixel to color once the picture is taken
    uint32_t  color;
};

// [backend] Shows the frame's picture in the window's client area at (0, 0).
// False when the frame was not taken (no window, a bad frame): then nothing
// was cleared either. Called once per frame by WINDPY_present.
bool HOST_present(const HOST_FRAME *frame);

// [backend] Clock. Called by FPS: FPS_now reads the ticks, FPS_sleep sleeps out the frame.
uint32_t HOST_ticks();                 // milliseconds, wraps at 2^32
void     HOST_sleep(uint32_t millis);

// [backend] Pointer. WINPTR_new hides the cursor and WINPTR_delete shows it again;
// WINPTR_read asks for the position once a frame.
int32_t HOST_showCursor(bool show);    // the display count afterwards
bool    HOST_pointerPosition(int32_t *screenX, int32_t *screenY);

// [backend] Sound. Called by WINSND: WINSND_new starts the noise loop, WINSND_update and
// WINSND_playOnce start a new second, WINSND_delete and WINSND_stop end it.
// The image is a whole WAV file (RIFF, PCM, mono, HOST_soundRate Hz, 16 bits),
// laid out as HOST_soundHeaderBytes of header (the RIFF and WAVE tags, the
// format chunk, a 12-byte INFO chunk, the data chunk's tag and size) and then
// the little-endian samples. Looping playback starts at once from the first
// sample and returns at once; otherwise the call plays it once and returns
// when it ends. The caller rewrites the image only after HOST_stopSound.
constexpr int32_t HOST_soundRate = 44100;       // samples per second
constexpr int32_t HOST_soundHeaderBytes = 64;   // bytes before the first sample
bool HOST_playSound(const uint8_t *image, int32_t bytes, bool loop);
void HOST_stopSound();
