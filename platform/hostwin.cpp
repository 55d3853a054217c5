// hostwin.cpp -- the window model: one outer rectangle, a frame asked of the
// backend, and the seven window functions of host.h on them.
#include "platform/hostwin.h"

#include <algorithm>

namespace {

struct Model {
    bool      window = false;
    bool      shown = false;
    HOST_RECT outer{};
};

Model model;

HOSTWIN_FRAME frame() {
    HOSTWIN_FRAME f{};
    HOSTWIN_frame(&f);
    return f;
}

int32_t clientWidth(const HOSTWIN_FRAME &f) { return std::max((model.outer.right - model.outer.left) - f.left - f.right, 0); }
int32_t clientHeight(const HOSTWIN_FRAME &f) { return std::max((model.outer.bottom - model.outer.top) - f.top - f.bottom, 0); }

bool place(const char *title, bool create) {
    const HOSTWIN_FRAME f = frame();
    const HOSTWIN_PLACE p{title, create, model.shown, model.outer, clientWidth(f), clientHeight(f)};
    return HOSTWIN_place(&p);
}

}  // namespace

void HOSTWIN_moved(const HOST_RECT *outer) {
    if (model.window && outer) model.outer = *outer;
}

void HOSTWIN_reset() { model = Model{}; }

// Every call is a placement the backend may refuse, even with a window made:
// a refused call leaves the model as it was.
bool HOST_createWindow(const char *title, int32_t x, int32_t y, int32_t width, int32_t height) {
    const Model before = model;
    model.outer = {x, y, x + width, y + height};
    if (!place(title, true)) {
        model = before;
        return false;
    }
    model.window = true;
    return true;
}

void HOST_moveWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!model.window) return;
    model.outer = {x, y, x + width, y + height};
    place(nullptr, false);
}

void HOST_showWindow() {
    if (!model.window) return;
    model.shown = true;
    place(nullptr, false);
}

void HOST_screenSize(int32_t *width, int32_t *height) {
    const HOSTWIN_FRAME f = frame();
    if (width) *width = f.screenWidth;
    if (height) *height = f.screenHeight;
}

bool HOST_windowRect(HOST_RECT *outer) {
    if (!model.window || !outer) return false;
    *outer = model.outer;
    return true;
}

bool HOST_clientRect(HOST_RECT *client) {
    if (!model.window || !client) return false;
    const HOSTWIN_FRAME f = frame();
    *client = {0, 0, clientWidth(f), clientHeight(f)};
    return true;
}

void HOST_borderSize(int32_t *width, int32_t *height) {
    const HOSTWIN_FRAME f = frame();
    if (width) *width = f.left;
    if (height) *height = f.bottom;
}
