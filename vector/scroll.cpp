// scroll.cpp -- the text scroller: pixel offset, next character and the row of glyphs.
#include "vector/scroll.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/wrap.h"
#include "image/img.h"
#include "vector/cursor.h"
#include "vector/font.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("SCROLL error\n", stdout); }

constexpr char kDefaultText[] = "A scroll's default text. ";
}  // namespace

// Gives the scroller a valid cursor at once, but leaves text, font and target null, so SCROLL_step
// and SCROLL_draw refuse to work until SCROLL_setText has succeeded.
SCROLL *SCROLL_new() {
    SCROLL *scroll = new (std::nothrow) SCROLL{};
    if (!scroll) { report(); return nullptr; }
    scroll->speed = 1;
    scroll->cursor = CURSOR_new();
    if (!scroll->cursor || !CURSOR_set(scroll->cursor, kDefaultText, sizeof kDefaultText - 1, 1)) {
        CURSOR_delete(&scroll->cursor);
        delete scroll;
        report();
        return nullptr;
    }
    return scroll;
}

void SCROLL_delete(SCROLL **scroll) {
    if (!scroll || !*scroll) { report(); return; }
    // Only the cursor is owned; text, font and target are left to the caller.
    CURSOR_delete(&(*scroll)->cursor);
    delete *scroll;
    *scroll = nullptr;
}

SCROLL *SCROLL_setText(SCROLL *scroll, const char *text, FONT *font, IMG *target) {
    if (!scroll || !text || !font || !target) { report(); return nullptr; }
    const size_t length = std::strlen(text);
    // An empty text would give a cursor that cannot step (remainder by 0).
    if (length == 0 || length > INT32_MAX) { report(); return nullptr; }
    // The new cursor is complete before the scroller is touched, so a failure leaves the old text
    // running.
    CURSOR *cursor = CURSOR_new();
    if (!cursor || !CURSOR_set(cursor, text, static_cast<int32_t>(length), 1)) {
        CURSOR_delete(&cursor);
        report();
        return nullptr;
    }
    CURSOR_delete(&scroll->cursor);
    scroll->cursor = cursor;
    // Only the pointer is kept and SCROLL_draw reads through it, so the caller's text must outlive
    // its use here.
    scroll->text = text;
    scroll->font = font;
    scroll->target = target;
    scroll->x = 0;
    scroll->y = 0;
    scroll->reserved0 = 0;
    scroll->width = target->width;
    scroll->height = font->cellHeight;
    scroll->reserved1 = font->reserved1;
    return scroll;
}

SCROLL *SCROLL_step(SCROLL *scroll) {
    if (!scroll || !scroll->text || !scroll->cursor || !scroll->font ||
        scroll->font->cellWidth < 1 || scroll->cursor->length < 1) {
        report();
        return nullptr;
    }
    const int32_t w = scroll->font->cellWidth;
    const int32_t offset = wrapAdd(scroll->offset, scroll->speed);
    if (offset >= w) {
        // With cells 16 wide, offset 14 and speed 5 make 19: the cursor moves on 1 character and 3
        // pixels remain.
        scroll->cursor->step = offset / w;
        CURSOR_step(scroll->cursor);
        scroll->offset = offset % w;
    } else if (offset < 0) {
        // Division truncates towards zero, hence the extra 1. Offset 2 and speed -5 make -3: the
        // cursor goes back 0 + 1 characters and the offset becomes 13.
        scroll->cursor->step = wrapSub(offset / w, 1);
        CURSOR_step(scroll->cursor);
        scroll->offset = offset % w + w;
    } else {
        scroll->offset = offset;
    }
    return scroll;
}

SCROLL *SCROLL_draw(SCROLL *scroll) {
    if (!scroll || !scroll->text || !scroll->cursor || !scroll->target || !scroll->font ||
        scroll->font->cellWidth < 1 || scroll->cursor->length < 1) {
        report();
        return nullptr;
    }
    FONT *font = scroll->font;
    CURSOR *cursor = scroll->cursor;
    font->x = wrapSub(scroll->x, scroll->offset);
    font->y = scroll->y;
    font->target = scroll->target;
    // Two extra glyphs cover the cut ones at either edge. For width 100 and cells of 16 that is 6
    // + 2; with offset 15, eight glyphs reach pixel 113, while seven would stop at 97.
    const int64_t characters = static_cast<int64_t>(scroll->width / font->cellWidth) + 2;
    // Drawing walks the cursor along the row, so its place is saved and put back; only SCROLL_step
    // advances the text.
    CURSOR_save(cursor);
    cursor->step = 1;
    for (int64_t i = 0; i < characters; ++i) {
        font->character = static_cast<signed char>(scroll->text[cursor->position]);
        FONT_drawChar(font);
        CURSOR_step(cursor);
    }
    CURSOR_restore(cursor);
    return scroll;
}
