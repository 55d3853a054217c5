// mouse.h -- the drawn mouse cursor: a small picture drawn into the frame at
// the pointer's window position, so it passes through the post-filters.
#pragma once
#include <cstdint>

struct IMG;
struct WINPTR;

struct MOUSE {
    int32_t screenX;   // copied from the pointer record
    int32_t screenY;
    int32_t windowX;   // where the picture's top-left corner (the hot spot) goes
    int32_t windowY;
    WINPTR *pointer;   // not owned
    IMG    *picture;   // owned; pixels of value 0 are transparent
    IMG    *target;    // not owned: the screen image
};

MOUSE *MOUSE_new();                // zero-filled; null before the window exists
void   MOUSE_delete(MOUSE **mouse);  // not called by the show; frees the picture and the record
void   MOUSE_update(MOUSE *mouse);   // copies the pointer record's position
void   MOUSE_draw(MOUSE *mouse);     // keyed, clipped blit of the picture into the target
