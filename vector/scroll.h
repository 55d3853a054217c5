// scroll.h -- horizontal text scroller: an endless text sliding left across an
// image, drawn with a bitmap font; only the pixel offset inside the current
// character and a cyclic cursor on the text are kept.
#pragma once
#include <cstdint>

struct CURSOR;
struct FONT;
struct IMG;

struct SCROLL {
    int32_t     x;          // left edge in the target, pixels
    int32_t     y;          // top edge in the target
    int32_t     reserved0;
    int32_t     width;      // visible width, pixels
    int32_t     height;     // height of a text line
    int32_t     reserved1;
    int32_t     speed;      // pixels per SCROLL_step; negative scrolls right
    int32_t     offset;     // pixels scrolled into the current character, normally 0 .. cellWidth - 1
    const char *text;       // NUL-terminated, not owned
    CURSOR     *cursor;     // over text, owned; its position is the first character drawn
    FONT       *font;       // not owned; its pen, character and target are overwritten by drawing
    IMG        *target;     // not owned
};

SCROLL *SCROLL_new();                  // speed 1, cursor over "A scroll's default text. "
void    SCROLL_delete(SCROLL **scroll);  // not called by the show
// Takes text, font and target, and a new cursor over the text; x, y 0, width
// the target's, height the font's cell height. An empty text is refused.
SCROLL *SCROLL_setText(SCROLL *scroll, const char *text, FONT *font, IMG *target);
// offset += speed, carrying whole cells into the cursor. Refused without a
// font whose cellWidth is at least 1.
SCROLL *SCROLL_step(SCROLL *scroll);
// Draws width / cellWidth + 2 characters from x - offset; the cursor is left
// where it was.
SCROLL *SCROLL_draw(SCROLL *scroll);
