// cursor.cpp -- the cyclic text position: set, step with wrap-around, save and restore.
#include "vector/cursor.h"

#include <cstdio>
#include <new>

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("CURSOR Error.\n", stdout); }
}  // namespace

CURSOR *CURSOR_new() {
    CURSOR *cursor = new (std::nothrow) CURSOR{};
    return CURSOR_set(cursor, "PLOV", 4, 1);
}

void CURSOR_delete(CURSOR **cursor) {
    if (!cursor) { report(); return; }
    delete *cursor;
    *cursor = nullptr;
}

CURSOR *CURSOR_set(CURSOR *cursor, const char *text, int32_t length, int32_t step) {
    if (!cursor || length < 1) { report(); return nullptr; }
    cursor->text = text;
    cursor->length = length;
    cursor->step = step;
    cursor->position = 0;
    return cursor;
}

CURSOR *CURSOR_step(CURSOR *cursor) {
    if (!cursor || cursor->length < 1) { report(); return nullptr; }
    // 64-bit sum: position plus a large step must not overflow.
    int64_t position = (static_cast<int64_t>(cursor->position) + cursor->step) % cursor->length;
    if (position < 0) position += cursor->length;
    cursor->position = static_cast<int32_t>(position);
    return cursor;
}

CURSOR *CURSOR_save(CURSOR *cursor) {
    if (!cursor) { report(); return nullptr; }
    cursor->savedPosition = cursor->position;
    return cursor;
}

CURSOR *CURSOR_restore(CURSOR *cursor) {
    if (!cursor) { report(); return nullptr; }
    cursor->position = cursor->savedPosition;
    return cursor;
}
