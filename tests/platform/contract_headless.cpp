// The headless host's driver of the contract test: its script is the user.
#include "platform/bitmap.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "tests/platform/contract.h"

namespace {

// shown reads the last frame back, so keeping it is switched on after the reset, where the reset
// cannot undo it.
void reset() { HEADLESS_reset(); HEADLESS_keepLastFrame(true); }

// Letters go in as their capitals, 'a' as 'A'; a key outside the listed characters, such as
// CONTRACT_keyF1, stays HOST_KEY_OTHER.
bool press(int32_t key) {
    uint32_t code = HOST_KEY_OTHER;
    if (key >= 'a' && key <= 'z') code = static_cast<uint32_t>(key - 'a' + 'A');
    else if ((key >= '0' && key <= '9') || key == ' ' || key == 27) code = static_cast<uint32_t>(key);
    HEADLESS_addKey(HEADLESS_frames(), code);
    return true;
}

bool drag() {
    HEADLESS_addResize(HEADLESS_frames(), HOST_RECT{10, 20, 510, 320});
    return true;
}

bool point(int32_t x, int32_t y) {
    HOST_RECT outer{}, client{};
    int32_t border = 0, bottom = 0;
    if (!HOST_windowRect(&outer) || !HOST_clientRect(&client)) return false;
    HOST_borderSize(&border, &bottom);
    // The client's top is found from the bottom edge up, so the height of what lies above it need
    // not be known: with outer.bottom 400, bottom 8 and client.bottom 256, row 0 is at 136.
    HEADLESS_addPointer(HEADLESS_frames(), outer.left + border + x, outer.bottom - bottom - client.bottom + y);
    return true;
}

bool shown(int32_t x, int32_t y, uint32_t *pixel) {
    int32_t width = 0, height = 0;
    const uint8_t *bits = HEADLESS_lastFrame(&width, &height);
    if (!bits || x < 0 || y < 0 || x >= width || y >= height) return false;
    *pixel = BITMAP_pixel(BITMAP_row(bits, width, height, y), x);
    return true;
}

constexpr CONTRACT_DRIVER kDriver{"headless", reset, press, drag, point, shown};

}  // namespace

const CONTRACT_DRIVER *CONTRACT_driver() { return &kDriver; }
