// lfont.h -- line font: text drawn with vector glyphs (one OBJ2D per character
// code, taken from a list by index), each with the font's scale, rotation and
// pen; the pen then moves right by one scaled cell.
#pragma once
#include <cstdint>

struct IMG;
struct LIST;
struct VEC2D;

struct LFONT {
    VEC2D  *position;   // owned; pen: where the next glyph's origin goes, target pixels
    VEC2D  *cellSize;   // owned; glyph units: x is the pen advance, y the line advance
    int32_t character;  // index into glyphs of the next glyph
    VEC2D  *scale;      // owned; integer factors per axis, also multiply the advance
    int32_t angle;      // 1/1024 turns given to every glyph drawn
    LIST   *glyphs;     // OBJ2D * by character code, entries may be null; not owned
    IMG    *target;     // not owned
    // Colour given by LFONT_setColorWhenDrawn, and the glyphs (codes below 256
    // of the list it was given for) that still take it when next drawn.
    uint32_t    waitingColor;
    const LIST *waitingList;  // null when no glyph waits
    uint64_t    waiting[4];   // bit c: glyph c waits
};

LFONT *LFONT_new();                  // pen (0, 0), cells (16, 16), scale (1, 1)
void   LFONT_delete(LFONT **font);   // frees the three vectors and the record, not the glyphs

// Gives the glyph the font's scale, angle and pen, draws it and advances the pen
// by cellSize.x * scale.x. A code outside the list (or a null entry) is refused
// and does not move the pen; an empty glyph draws nothing but advances.
LFONT *LFONT_drawChar(LFONT *font);
// Colours glyph `character` (r & 0x7F7F7F) + 0x808080, r one RANDOM_rand15
// draw, then draws it. Nothing is drawn from the generator when refused.
LFONT *LFONT_drawCharRandomColor(LFONT *font);
// Colours glyph `character` alone (the others keep theirs), then draws it.
// Nothing is coloured when refused.
LFONT *LFONT_drawCharInColor(LFONT *font, uint32_t color);
LFONT *LFONT_drawHexByte(LFONT *font, int32_t value);  // low 8 bits, two upper-case digits
LFONT *LFONT_drawHex16(LFONT *font, int32_t value);
LFONT *LFONT_drawHex32(LFONT *font, int32_t value);
LFONT *LFONT_drawString(LFONT *font, const char *text);  // unsigned bytes up to NUL or newline
LFONT *LFONT_setColor(LFONT *font, uint32_t color);      // not called by the show; every glyph, last first; no glyph waits after it
// Draws as LFONT_setColor would make every glyph draw, but recolours a glyph
// only when it is next drawn through the font (codes from 256 on are coloured
// at once): a text that uses a few glyphs of a font colours those few. Until
// then a waiting glyph's points keep their old colour. Colouring a glyph on
// its own (LFONT_drawCharInColor, LFONT_drawCharRandomColor) or the whole
// font with LFONT_setColor ends its wait; the waits belong to the list given
// now and are dropped when the font draws from another list.
LFONT *LFONT_setColorWhenDrawn(LFONT *font, uint32_t color);
