// winptr.h -- the pointer: hides the system cursor and reads where the pointer
// is, on the screen and relative to the window's client area.
#pragma once
#include <cstdint>

struct WINPTR {
    int32_t screenX;  // screen pixels
    int32_t screenY;
    int32_t windowX;  // relative to the client area's left edge
    int32_t windowY;  // relative to the client area's top edge
};

WINPTR *WINPTR_new();                  // null before the window exists; one record per process; hides the cursor
void    WINPTR_delete(WINPTR **pointer);  // not called by the show; frees, shows the cursor again
void    WINPTR_read(WINPTR *pointer);  // keeps the last position when the query fails
