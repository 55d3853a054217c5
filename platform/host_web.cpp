// host_web.cpp -- the host in a web page, built with Emscripten: the page's
// 256x256 canvas is the window and the whole screen, key presses and the
// pointer come from the page's events, performance.now() is the clock, and a
// Web Audio buffer source loops the WAV image. The show's loop blocks; its
// sleeps, and its polls while paused, hand the thread back to the browser
// through Asyncify. The browser side is host_web.js.
#include "platform/bitmap.h"
#include "platform/host.h"
#include "platform/hostwin.h"
#include "platform/wavdata.h"

#include <emscripten.h>

#include <cstdlib>
#include <vector>

// host_web.js
extern "C" {
void    hostweb_setCanvasSize(int32_t width, int32_t height);
void    hostweb_present(const uint8_t *rgba, int32_t width, int32_t height, const uint8_t *bits);  // bits may be null
int32_t hostweb_wantsBitmap();  // 1 while a test hashes the presented frames
int32_t hostweb_nextKey();  // the oldest waiting virtual-key code, or -1
void    hostweb_pointer(int32_t *x, int32_t *y);
void    hostweb_showCursor(int32_t shown);
int32_t hostweb_playSound(const uint8_t *image, int32_t bytes, const uint8_t *samples, int32_t count, int32_t loop);  // 0: no sound
void    hostweb_stopSound();
int32_t hostweb_soundPlaying();
void    hostweb_waitForPaint();  // returns after the browser has painted (Asyncify), the page shown
int32_t hostweb_hidden();  // 1 while the page is hidden
void    hostweb_wait(int32_t waiting);  // 1 as the thread goes to the browser, 0 when it is back
void    hostweb_ended();
}

namespace {

constexpr int32_t kScreenSize = 256;  // the canvas is the screen the window is centred in
// A blocking stretch longer than this is ended at the next present, so that
// start-up and fades are seen and the page stays responsive.
constexpr double kYieldMillis = 16.0;
// A poll with no present or sleep since the previous one is the pause loop:
// it waits this long for a key instead of spinning.
constexpr uint32_t kIdleMillis = 10;

struct Web {
    bool      window = false;
    int32_t   cursorCount = 0;
    double    lastYield = 0.0;    // emscripten_get_now() when the browser last had the thread
    bool      presented = false;  // any present yet
    bool      busySincePoll = true;  // a present or sleep since the last HOST_peekMessage
    std::vector<uint8_t> bits;    // the present as the bitmap (bitmap.h), which the test hook hashes
    std::vector<uint8_t> rgba;    // the present as the canvas takes it: top-down RGBA
};

Web web;

void yieldForPaint() {
    hostweb_wait(1);
    hostweb_waitForPaint();
    hostweb_wait(0);
    web.lastYield = emscripten_get_now();
}

// A browser's timer may fire a little before its clock shows the time gone
// by (Firefox's performance.now() moves in jittered millisecond steps): the
// sleep lasts until the host's own clock has moved on by `millis`.
void sleepFor(uint32_t millis) {
    hostweb_wait(1);
    const uint32_t start = HOST_ticks();
    uint32_t slept = 0;
    do {
        emscripten_sleep(millis - slept);
        slept = HOST_ticks() - start;
    } while (slept < millis);
    hostweb_wait(0);
    web.lastYield = emscripten_get_now();
}

// The page cannot close: when the show exits it stops the sound and says so.
void atShowExit() {
    hostweb_stopSound();
    hostweb_ended();
}

}  // namespace

// The canvas is the whole screen and the window has no frame.
void HOSTWIN_frame(HOSTWIN_FRAME *frame) { *frame = {kScreenSize, kScreenSize, 0, 0, 0, 0}; }

bool HOSTWIN_place(const HOSTWIN_PLACE *place) {
    if (!web.window) {
        web.window = true;
        web.lastYield = emscripten_get_now();
        std::atexit(atShowExit);
    }
    hostweb_setCanvasSize(place->clientWidth > 0 ? place->clientWidth : 1, place->clientHeight > 0 ? place->clientHeight : 1);
    return true;
}

bool HOST_peekMessage(HOST_MESSAGE *message) {
    if (!message) return false;
    if (!web.busySincePoll) sleepFor(kIdleMillis);
    web.busySincePoll = false;
    const int32_t code = hostweb_nextKey();
    if (code < 0) return false;
    *message = {HOST_MSG_KEYDOWN, static_cast<uint32_t>(code)};
    return true;
}

bool HOST_present(const HOST_FRAME *frame) {
    if (!web.window || !frame || !frame->pixels || frame->width <= 0 || frame->height <= 0) return false;
    const int32_t width = frame->width, height = frame->height;
    // The canvas's form straight from the screen; the 24-bit bitmap only for
    // a test that hashes the frames, taken before the screen is cleared.
    web.rgba.resize(BITMAP_canvasBytes(width, height));
    const uint8_t *bits = nullptr;
    if (hostweb_wantsBitmap()) {
        web.bits.resize(BITMAP_bytes(width, height));
        HOST_FRAME picture = *frame;
        picture.clear = false;
        BITMAP_takeBitmap(&picture, web.bits.data());
        bits = web.bits.data();
    }
    BITMAP_takeCanvas(frame, web.rgba.data());
    hostweb_present(web.rgba.data(), width, height, bits);
    web.busySincePoll = true;
    // The first present is the start-up picture, which stays while the tones
    // are built; on a hidden page the show waits here until it is shown.
    if (!web.presented || hostweb_hidden() || emscripten_get_now() - web.lastYield >= kYieldMillis) yieldForPaint();
    web.presented = true;
    return true;
}

uint32_t HOST_ticks() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

void HOST_sleep(uint32_t millis) {
    web.busySincePoll = true;
    sleepFor(millis);
}

int32_t HOST_showCursor(bool show) {
    web.cursorCount += show ? 1 : -1;
    hostweb_showCursor(web.cursorCount >= 0);
    return web.cursorCount;
}

bool HOST_pointerPosition(int32_t *screenX, int32_t *screenY) {
    if (!screenX || !screenY) return false;
    hostweb_pointer(screenX, screenY);
    return true;
}

bool HOST_playSound(const uint8_t *image, int32_t bytes, bool loop) {
    const uint8_t *samples = nullptr;
    int32_t sampleBytes = 0;
    if (!WAVDATA_findSamples(image, bytes, &samples, &sampleBytes)) return false;
    if (!hostweb_playSound(image, bytes, samples, sampleBytes / 2, loop)) return false;
    if (loop) return true;
    while (hostweb_soundPlaying()) sleepFor(5);
    HOST_stopSound();
    return true;
}

void HOST_stopSound() { hostweb_stopSound(); }
