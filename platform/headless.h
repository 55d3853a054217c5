// headless.h -- controls of the headless host: virtual clock, scripted input by
// frame, recorded output. Its window is the window model's (hostwin.h): the
// screen is 1280x1024 and the window has a 4-pixel sizing border and a
// 20-pixel caption, so centring arithmetic is exercised.
// The program's own moves queue no size message; script entries for frame N
// take effect when the N-th present has happened, so a paused show, which
// presents nothing, sees none of them until it goes on.
#pragma once
#include <cstdint>

#include "platform/host.h"

void     HEADLESS_reset();                                      // clock 0, no window, empty script, no hooks, sound stopped
void     HEADLESS_addKey(int32_t frame, uint32_t virtualKey);   // a key-down message queued once `frame` frames have been presented
void     HEADLESS_addPointer(int32_t frame, int32_t screenX, int32_t screenY); // pointer moves there from that frame on
void     HEADLESS_addClose(int32_t frame);                      // the window is closed (destroy message) at that frame
// At that frame another client (a user's drag) moves and sizes the window to
// this outer rectangle, and a size message is queued.
void     HEADLESS_addResize(int32_t frame, HOST_RECT outer);
void     HEADLESS_refuseWindow(bool refuse);                    // HOST_createWindow fails while set
int32_t  HEADLESS_frames();                                     // frames presented so far
uint32_t HEADLESS_now();                                        // the virtual clock, ms (advances only in HOST_sleep)
// While set (it is not after a reset), every present is also copied for
// HEADLESS_lastFrame; the show and the recorder, which read frames through the
// frame hook, do without that copy of 192 KiB a frame.
void     HEADLESS_keepLastFrame(bool keep);
const uint8_t *HEADLESS_lastFrame(int32_t *width, int32_t *height); // copy of the last frame presented while kept (a bitmap, bitmap.h), or null
// Called on every present, after the frame counter has counted it (frame is 1 for the first present);
// bits is the frame as the bitmap of bitmap.h, valid during the call.
void HEADLESS_setFrameHook(void (*hook)(int32_t frame, const uint8_t *bits, int32_t width, int32_t height));
// Called on every start (image non-null, loop flag) and stop (image null) of the sound, with the virtual time.
// The image stays valid until the next stop. Playing once returns at once: the clock does not move.
void HEADLESS_setSoundHook(void (*hook)(uint32_t millis, const uint8_t *image, int32_t bytes, bool loop));
// Called on every idle peek: HOST_peekMessage called again with nothing
// presented since and nothing queued (the show's pause loop), where a real
// window waits a few milliseconds for the next event. The clock stays as it
// is unless the hook sleeps; keys it adds for frames already presented are
// read by the same peek.
void HEADLESS_setIdleHook(void (*hook)(uint32_t millis));
