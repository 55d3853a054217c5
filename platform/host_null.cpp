// host_null.cpp -- the smallest backend that runs the show: no window, no
// sound, the machine's own clock. It is the file to copy when porting the
// show to a new platform: each service below says what the real one has to
// do, and the null answer is where the port starts.
//
// A port's steps, in order:
//   1. Copy this file to host_NAME.cpp and add a library for it to
//      platform/CMakeLists.txt, linking host and host_window (or writing the
//      seven [window] services of host.h itself, as host_sdl.cpp does, when
//      a window manager places the window).
//   2. Link a program with demo and the new library (demo/CMakeLists.txt),
//      and the contract test with a driver of its own
//      (tests/platform/contract_NAME.cpp, after contract_null.cpp).
//   3. Replace each null answer, one service at a time, running the
//      contract test after each.
// Everything the platform's headers declare stays in that one file.
#include "platform/bitmap.h"
#include "platform/host.h"
#include "platform/hostwin.h"
#include "platform/wavdata.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace {

// A screen of the size most desktops had when the show was young; a port
// asks its display instead.
constexpr int32_t kScreenWidth  = 1024;
constexpr int32_t kScreenHeight = 768;

// SIGINT and SIGTERM close the window that is not there: the show ends as it
// does when a user closes a real one.
volatile std::sig_atomic_t closed = 0;
void onSignal(int) { closed = 1; }

bool installed = false;
void installHandlers() {
    if (installed) return;
    installed = true;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

}  // namespace

// The window model asks for the screen and the frame around the client area;
// with no window there is no frame.
void HOSTWIN_frame(HOSTWIN_FRAME *frame) { *frame = {kScreenWidth, kScreenHeight, 0, 0, 0, 0}; }

// A port makes, moves and shows its window here; false refuses a create.
bool HOSTWIN_place(const HOSTWIN_PLACE *) {
    installHandlers();
    return true;
}

// A port turns its platform's events into the host's messages here: a close,
// a move or size by someone else (HOSTWIN_moved, then HOST_MSG_SIZE), a key
// with its virtual-key code (host.h). It may wait for an event when called
// twice with nothing presented between (the pause); this one never waits.
bool HOST_peekMessage(HOST_MESSAGE *message) {
    if (!message) return false;
    if (!closed) return false;
    closed = 0;
    *message = {HOST_MSG_DESTROY, 0};
    return true;
}

// A port converts the frame with one of bitmap.h's takes into what it shows;
// the take also clears the screen when the frame asks, which the show relies on.
bool HOST_present(const HOST_FRAME *frame) {
    static std::vector<uint8_t> bits;  // grows once, to the first frame's size
    if (!frame || !frame->pixels || frame->width <= 0 || frame->height <= 0) return false;
    bits.resize(BITMAP_bytes(frame->width, frame->height));
    return BITMAP_takeBitmap(frame, bits.data());
}

uint32_t HOST_ticks() {
    using namespace std::chrono;
    const auto millis = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(millis);  // wraps, as host.h says
}

void HOST_sleep(uint32_t millis) { std::this_thread::sleep_for(std::chrono::milliseconds(millis)); }

// A port hides and shows its cursor, keeping the display count as Windows does.
int32_t HOST_showCursor(bool show) {
    static int32_t count = 0;
    count += show ? 1 : -1;
    return count;
}

// A port reads the pointer in screen coordinates; the show maps it through
// the window's rectangles.
bool HOST_pointerPosition(int32_t *screenX, int32_t *screenY) {
    if (!screenX || !screenY) return false;
    *screenX = kScreenWidth / 2;
    *screenY = kScreenHeight / 2;
    return true;
}

// A port hands the samples to its sound device (WAVDATA_fill feeds a device
// buffer from the image). Nothing is heard here, but a single play takes its
// time, since the show waits for it to end (the fade-out).
bool HOST_playSound(const uint8_t *image, int32_t bytes, bool loop) {
    const uint8_t *samples = nullptr;
    int32_t sampleBytes = 0;
    if (!WAVDATA_findSamples(image, bytes, &samples, &sampleBytes)) return false;
    if (!loop) HOST_sleep(static_cast<uint32_t>(int64_t{sampleBytes} / 2 * 1000 / HOST_soundRate));
    return true;
}

void HOST_stopSound() {}
