// host_headless.cpp -- the host without display or sound card: a virtual clock
// that moves only when the program sleeps, a script of input by frame that
// enters the same message queue a real window would fill, and hooks that see
// every presented frame and every start and stop of the sound.
#include "platform/headless.h"
#include "platform/bitmap.h"
#include "platform/host.h"
#include "platform/hostwin.h"
#include "platform/wavdata.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace {

constexpr int32_t kScreenWidth  = 1280;
constexpr int32_t kScreenHeight = 1024;
constexpr int32_t kBorderWidth  = 4;   // sizing border, each side
constexpr int32_t kBorderHeight = 4;
constexpr int32_t kCaption      = 20;  // caption bar above the client area

enum ScriptKind { kKey, kPointer, kClose, kResize };

struct ScriptEntry {
    int32_t    frame;
    ScriptKind kind;
    uint32_t   key;
    int32_t    x, y;
    HOST_RECT  outer;  // kResize: where the window goes
};

struct Headless {
    uint32_t now = 0;
    int32_t  frames = 0;
    bool     refuseWindow = false;
    std::deque<HOST_MESSAGE> queue;
    std::multimap<int32_t, ScriptEntry> script;  // not yet delivered, by frame; equal frames in the order added
    int32_t  pointerX = 0, pointerY = 0;
    int32_t  cursorCount = 0;
    bool     playing = false;
    bool     keepLastFrame = false;
    std::vector<uint8_t> bits;       // the last present as the 24-bit bitmap
    std::vector<uint8_t> lastFrame;
    int32_t  lastWidth = 0, lastHeight = 0;
    void (*frameHook)(int32_t, const uint8_t *, int32_t, int32_t) = nullptr;
    void (*soundHook)(uint32_t, const uint8_t *, int32_t, bool) = nullptr;
    void (*idleHook)(uint32_t) = nullptr;
    bool     presented = true;  // a present (or the start) since the last peek for messages
};

Headless &state() {
    static Headless headless;
    return headless;
}

void apply(const ScriptEntry &entry) {
    Headless &h = state();
    switch (entry.kind) {
    case kKey:     h.queue.push_back({HOST_MSG_KEYDOWN, entry.key}); break;
    case kClose:   h.queue.push_back({HOST_MSG_DESTROY, 0}); break;
    case kPointer: h.pointerX = entry.x; h.pointerY = entry.y; break;
    case kResize:
        HOSTWIN_moved(&entry.outer);
        h.queue.push_back({HOST_MSG_SIZE, 0});
        break;
    }
}

// Moves every entry whose frame has been reached into effect, keeping the
// order in which they were added. The frame count grows by one per present,
// so the due entries are all of one frame.
void deliver() {
    Headless &h = state();
    while (!h.script.empty() && h.script.begin()->first <= h.frames) {
        apply(h.script.begin()->second);
        h.script.erase(h.script.begin());
    }
}

// An entry for a frame already presented takes effect at once; the others
// wait, so adding one costs a logarithm of the script, not its length.
void add(const ScriptEntry &entry) {
    Headless &h = state();
    if (entry.frame <= h.frames) apply(entry);
    else h.script.emplace(entry.frame, entry);
}

}  // namespace

void HEADLESS_reset() {
    state() = Headless{};
    HOSTWIN_reset();
}

void HEADLESS_addKey(int32_t frame, uint32_t virtualKey) { add({frame, kKey, virtualKey, 0, 0, {}}); }

void HEADLESS_addPointer(int32_t frame, int32_t screenX, int32_t screenY) {
    add({frame, kPointer, 0, screenX, screenY, {}});
}

void HEADLESS_addClose(int32_t frame) { add({frame, kClose, 0, 0, 0, {}}); }

void HEADLESS_addResize(int32_t frame, HOST_RECT outer) { add({frame, kResize, 0, 0, 0, outer}); }

void HEADLESS_refuseWindow(bool refuse) { state().refuseWindow = refuse; }

int32_t HEADLESS_frames() { return state().frames; }

uint32_t HEADLESS_now() { return state().now; }

void HEADLESS_keepLastFrame(bool keep) { state().keepLastFrame = keep; }

const uint8_t *HEADLESS_lastFrame(int32_t *width, int32_t *height) {
    const Headless &h = state();
    if (width) *width = h.lastWidth;
    if (height) *height = h.lastHeight;
    return h.lastFrame.empty() ? nullptr : h.lastFrame.data();
}

void HEADLESS_setFrameHook(void (*hook)(int32_t, const uint8_t *, int32_t, int32_t)) { state().frameHook = hook; }

void HEADLESS_setSoundHook(void (*hook)(uint32_t, const uint8_t *, int32_t, bool)) { state().soundHook = hook; }

void HEADLESS_setIdleHook(void (*hook)(uint32_t)) { state().idleHook = hook; }

void HOSTWIN_frame(HOSTWIN_FRAME *frame) {
    *frame = {kScreenWidth, kScreenHeight, kBorderWidth, kBorderHeight + kCaption, kBorderWidth, kBorderHeight};
}

// The program's own placements queue no size message.
bool HOSTWIN_place(const HOSTWIN_PLACE *place) { return !(place->create && state().refuseWindow); }

bool HOST_peekMessage(HOST_MESSAGE *message) {
    Headless &h = state();
    if (!message) return false;
    // Called again with nothing presented in between and nothing queued, the
    // caller is idle (the show's pause loop), where a real window would wait
    // for the next event: the hook may let time pass or add keys.
    if (!h.presented && h.queue.empty() && h.idleHook) h.idleHook(h.now);
    h.presented = false;
    if (h.queue.empty()) return false;
    *message = h.queue.front();
    h.queue.pop_front();
    return true;
}

bool HOST_present(const HOST_FRAME *frame) {
    Headless &h = state();
    if (!frame || !frame->pixels || frame->width <= 0 || frame->height <= 0) return false;
    const int32_t width = frame->width, height = frame->height;
    h.bits.resize(BITMAP_bytes(width, height));
    BITMAP_takeBitmap(frame, h.bits.data());
    h.frames += 1;
    h.presented = true;
    if (h.keepLastFrame) {
        h.lastFrame = h.bits;
        h.lastWidth = width;
        h.lastHeight = height;
    }
    deliver();
    if (h.frameHook) h.frameHook(h.frames, h.bits.data(), width, height);
    return true;
}

uint32_t HOST_ticks() { return state().now; }

void HOST_sleep(uint32_t millis) { state().now += millis; }

int32_t HOST_showCursor(bool show) {
    Headless &h = state();
    h.cursorCount += show ? 1 : -1;
    return h.cursorCount;
}

bool HOST_pointerPosition(int32_t *screenX, int32_t *screenY) {
    const Headless &h = state();
    if (!screenX || !screenY) return false;
    *screenX = h.pointerX;
    *screenY = h.pointerY;
    return true;
}

// Nothing is played: the hook sees the image while it is valid, which is
// until the next stop.
bool HOST_playSound(const uint8_t *image, int32_t bytes, bool loop) {
    Headless &h = state();
    const uint8_t *samples = nullptr;
    int32_t sampleBytes = 0;
    if (!WAVDATA_findSamples(image, bytes, &samples, &sampleBytes)) return false;
    h.playing = loop;
    if (h.soundHook) h.soundHook(h.now, image, bytes, loop);
    return true;
}

void HOST_stopSound() {
    Headless &h = state();
    h.playing = false;
    if (h.soundHook) h.soundHook(h.now, nullptr, 0, false);
}
