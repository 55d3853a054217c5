// cursor.h -- a cyclic position in a text: the scroller keeps one to know
// which character comes next.
#pragma once
#include <cstdint>

struct CURSOR {
    int32_t     position;       // current index, 0 .. length - 1
    int32_t     step;           // added by CURSOR_step; may be negative or exceed length
    int32_t     length;         // characters in the cycle, at least 1
    const char *text;           // not owned, not copied
    int32_t     savedPosition;  // set by CURSOR_save
};

CURSOR *CURSOR_new();                  // over "PLOV", length 4, step 1
void    CURSOR_delete(CURSOR **cursor);
// Stores text, length and step and sets position 0; a length below 1 is refused.
CURSOR *CURSOR_set(CURSOR *cursor, const char *text, int32_t length, int32_t step);
// position = (position + step) rem length, plus length if negative. A length
// below 1 (set directly in the record) is refused.
CURSOR *CURSOR_step(CURSOR *cursor);
CURSOR *CURSOR_save(CURSOR *cursor);
CURSOR *CURSOR_restore(CURSOR *cursor);
