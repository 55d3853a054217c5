// winkbd.cpp -- the pending key and its translation into a character.
#include "platform/winkbd.h"

#include "platform/host.h"

#include <cstdio>
#include <new>

uint8_t WINKBD_pendingKey = 0;

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("WINKBD error\n", stdout); }

constexpr int32_t kBufferBytes = 8;
WINKBD *current = nullptr;  // the one record of the process
}  // namespace

WINKBD *WINKBD_new() {
    if (current) return current;
    WINKBD *keyboard = new (std::nothrow) WINKBD{};
    if (!keyboard) { report(); return nullptr; }
    keyboard->keyBuffer = new (std::nothrow) uint8_t[kBufferBytes]();
    if (!keyboard->keyBuffer) { delete keyboard; report(); return nullptr; }
    current = keyboard;
    return keyboard;
}

void WINKBD_delete(WINKBD **keyboard) {
    if (!keyboard || !*keyboard) { report(); return; }
    // A later WINKBD_new must not hand out the freed record.
    if (*keyboard == current) current = nullptr;
    delete[] (*keyboard)->keyBuffer;
    delete *keyboard;
    *keyboard = nullptr;
}

int32_t WINKBD_poll(WINKBD *keyboard) {
    if (!keyboard || !keyboard->keyBuffer) { report(); return 0; }
    if (WINKBD_pendingKey == 0) return 0;
    // Taken as a signed byte: codes 128..255 reach the mapping negative and give 0.
    int32_t code = static_cast<int8_t>(WINKBD_pendingKey);
    uint8_t character = static_cast<uint8_t>(HOST_keyCharacter(code) & 0xFF);
    keyboard->keyBuffer[0] = character;
    WINKBD_pendingKey = 0;
    return character;
}
