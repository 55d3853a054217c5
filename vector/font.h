// font.h -- bitmap font: draws fixed-size glyph cells, taken in reading order
// from a glyph image, into a target image (keyed copy: glyph pixels 0 are
// transparent, the rest carry their own colours).
#pragma once
#include <cstdint>

struct IMG;

struct FONT {
    int32_t x;           // pen: left edge of the next glyph, target pixels
    int32_t y;           // pen: top edge of the next glyph
    int32_t reserved0;
    int32_t cellWidth;   // pixels; also the pen advance per character
    int32_t cellHeight;  // pixels
    int32_t reserved1;
    int32_t character;   // code the next draw uses; code k starts at pixel k * cellWidth of the sheet
    IMG    *glyphs;      // glyph sheet, owned
    IMG    *target;      // image drawn into, not owned
};

FONT *FONT_new();                 // 6 x 6 cells, pen (0, 0); null when memory runs out
void  FONT_delete(FONT **font);   // not called by the show; deletes the glyph sheet and the record, nulls *font
// Draws `character` at the pen, clipped against both images, then moves the
// pen right by cellWidth (also when nothing was drawn). 0 if font or glyphs is missing.
FONT *FONT_drawChar(FONT *font);
