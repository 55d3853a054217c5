// contract.h -- what the backend contract test needs of each backend's test
// driver: the user's side of the window (keys, a drag of the window, the
// pointer) and a look at what the window shows. A backend's driver is one
// file; the same contract_test.cpp links with it and the backend.
#pragma once
#include <cstdint>

// A key as the user presses it: the character it types unshifted ('a', '7',
// ' ', 27 for Escape), or CONTRACT_keyF1.
constexpr int32_t CONTRACT_keyF1 = 0x100;

struct CONTRACT_DRIVER {
    const char *name;
    void (*reset)();                      // before each test: no window, nothing queued
    bool (*press)(int32_t key);           // the next peeks deliver it; false: this host has no keys
    bool (*drag)();                       // the user moves and sizes the window; false: this host cannot
    bool (*point)(int32_t x, int32_t y);  // the pointer over client pixel (x, y); null: this host cannot
    // The client pixel (x, y) as the window shows it, 0x00RRGGBB; false: this host cannot tell.
    bool (*shown)(int32_t x, int32_t y, uint32_t *pixel);
};

const CONTRACT_DRIVER *CONTRACT_driver();  // the driver linked in
