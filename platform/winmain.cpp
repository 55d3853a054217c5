// winmain.cpp -- window entry, window procedure and message pump.
#include "platform/winmain.h"

#include "platform/host.h"
#include "platform/windpy.h"
#include "platform/winkbd.h"

#include <cstdlib>

int32_t WINMAIN_run(void (*mainRoutine)()) {
    if (mainRoutine) mainRoutine();
    return 0;
}

int32_t WINMAIN_windowProc(const HOST_MESSAGE *message) {
    if (!message) return 0;
    switch (message->type) {
    case HOST_MSG_DESTROY:
        std::exit(0);
    case HOST_MSG_SIZE:
        // WINDPY_setSize moves the existing window; the host delivers no size
        // message during creation, so this never makes a second window.
        WINDPY_setSize(WINDPY_current, WINDPY_clientSize, WINDPY_clientSize);
        break;
    case HOST_MSG_KEYDOWN:
        WINKBD_pendingKey = static_cast<uint8_t>(message->param & 0xFFu);
        break;
    default:
        break;
    }
    return 0;
}

int32_t WINMAIN_pumpMessage() {
    HOST_MESSAGE message{};
    if (!HOST_peekMessage(&message)) return 0;
    // Translation into character messages has no reader here: WINKBD maps the
    // virtual-key code itself.
    return WINMAIN_windowProc(&message);
}
