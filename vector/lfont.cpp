// lfont.cpp -- line-font characters: one glyph drawing scaled, turned and moved to the pen.
#include "vector/lfont.h"

#include <cstdio>
#include <new>

#include "core/list.h"
#include "core/random.h"
#include "core/wrap.h"
#include "vector/obj2d.h"
#include "vector/vec2d.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("LFONT Error.\n", stdout); }

// The glyph the font would draw next, or null (reported) when there is none.
OBJ2D *currentGlyph(const LFONT *font) {
    // Every draw function passes through this check first, so the code after it may dereference
    // these vectors and use the character as an index without testing again. The target is not
    // checked here.
    if (!font || !font->glyphs || !font->position || !font->scale || !font->cellSize ||
        font->character < 0 || font->character >= font->glyphs->count) {
        report();
        return nullptr;
    }
    OBJ2D *glyph = static_cast<OBJ2D *>(LIST_get(font->glyphs, font->character));
    if (!glyph || !glyph->scale || !glyph->position) { report(); return nullptr; }
    return glyph;
}

// Must equal 64 times the number of words in the record's waiting array, since codes below it
// index that array directly.
constexpr int32_t kWaitCodes = 256;  // codes that can wait for the font's colour

// Ends the wait of glyph `character`; true when it was waiting for the colour.
bool endWait(LFONT *font) {
    if (!font->waitingList) return false;
    // The bits describe glyphs of the list they were set for; applied to another list they would
    // recolour unrelated glyphs, so the whole wait is dropped.
    if (font->waitingList != font->glyphs) {  // the font draws from another list now
        font->waitingList = nullptr;
        return false;
    }
    const int32_t c = font->character;
    if (c >= kWaitCodes) return false;
    // Code 65 gives word 65 >> 6 = 1 and bit 65 & 63 = 1. The code cannot be negative here because
    // currentGlyph has already refused that.
    const uint64_t bit = uint64_t{1} << (c & 63);
    const bool waited = (font->waiting[c >> 6] & bit) != 0;
    font->waiting[c >> 6] &= ~bit;
    return waited;
}

// ASCII codes: nibble 9 gives 57, '9', and nibble 10 gives 65, 'A'.
int32_t hexDigitCode(int32_t nibble) { return nibble < 10 ? 48 + nibble : 55 + nibble; }
}  // namespace

LFONT *LFONT_new() {
    LFONT *font = new (std::nothrow) LFONT{};
    if (!font) { report(); return nullptr; }
    font->position = new (std::nothrow) VEC2D{0, 0, 0xFFFFFF};
    font->cellSize = new (std::nothrow) VEC2D{16, 16, 0xFFFFFF};
    font->scale = new (std::nothrow) VEC2D{1, 1, 0xFFFFFF};
    if (!font->position || !font->cellSize || !font->scale) {
        // Works on a half-built record: the braces zeroed it, and deleting a null pointer does
        // nothing.
        LFONT_delete(&font);
        report();
        return nullptr;
    }
    return font;
}

void LFONT_delete(LFONT **font) {
    if (!font || !*font) { report(); return; }
    delete (*font)->position;
    delete (*font)->cellSize;
    delete (*font)->scale;
    delete *font;
    *font = nullptr;
}

namespace {
// Expects a glyph that currentGlyph accepted. The vectors are copied by value, so the glyph keeps
// its own objects, and whatever scale, angle and position it had before are overwritten.
LFONT *drawGlyph(LFONT *font, OBJ2D *glyph) {
    *glyph->scale = *font->scale;
    glyph->angle = font->angle;
    *glyph->position = *font->position;
    OBJ2D_draw(glyph, font->target);
    // The angle plays no part in the advance: turned text still runs horizontally. A cell of 16 at
    // scale 3 moves the pen by 48.
    font->position->x = wrapAdd(font->position->x, wrapMul(font->cellSize->x, font->scale->x));
    return font;
}
}  // namespace

LFONT *LFONT_drawChar(LFONT *font) {
    OBJ2D *glyph = currentGlyph(font);
    if (!glyph) return nullptr;
    if (endWait(font)) OBJ2D_setColor(glyph, font->waitingColor);
    return drawGlyph(font, glyph);
}

LFONT *LFONT_drawCharRandomColor(LFONT *font) {
    OBJ2D *glyph = currentGlyph(font);
    if (!glyph) return nullptr;
    // The result is ignored on purpose: clearing the bit keeps a later LFONT_drawChar from
    // painting the waiting colour over this one.
    endWait(font);
    // Each colour byte is at most 0x7F before 0x80 is added, so it ends within 0x80 to 0xFF and
    // never carries into its neighbour.
    OBJ2D_setColor(glyph, static_cast<uint32_t>((RANDOM_rand15() & 0x7F7F7F) + 0x808080));
    return drawGlyph(font, glyph);
}

LFONT *LFONT_drawCharInColor(LFONT *font, uint32_t color) {
    OBJ2D *glyph = currentGlyph(font);
    if (!glyph) return nullptr;
    endWait(font);
    OBJ2D_setColor(glyph, color);
    return drawGlyph(font, glyph);
}

LFONT *LFONT_drawHexByte(LFONT *font, int32_t value) {
    if (!font) { report(); return nullptr; }
    const int32_t byte = value & 0xFF;
    font->character = hexDigitCode(byte >> 4);
    LFONT_drawChar(font);
    font->character = hexDigitCode(byte & 15);
    LFONT_drawChar(font);
    return font;
}

LFONT *LFONT_drawHex16(LFONT *font, int32_t value) {
    if (!font) { report(); return nullptr; }
    // Higher bits need no masking here, as LFONT_drawHexByte keeps only the low eight.
    LFONT_drawHexByte(font, value >> 8);
    return LFONT_drawHexByte(font, value);
}

LFONT *LFONT_drawHex32(LFONT *font, int32_t value) {
    if (!font) { report(); return nullptr; }
    LFONT_drawHex16(font, value >> 16);
    return LFONT_drawHex16(font, value);
}

LFONT *LFONT_drawString(LFONT *font, const char *text) {
    if (!font || !text) { report(); return nullptr; }
    // Read as unsigned so that bytes from 128 up become positive indexes. A character without a
    // glyph is skipped without moving the pen, and the loop goes on.
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c && *c != '\n'; ++c) {
        font->character = *c;
        LFONT_drawChar(font);
    }
    return font;
}

LFONT *LFONT_setColor(LFONT *font, uint32_t color) {
    if (!font || !font->glyphs) { report(); return nullptr; }
    // Without this, a glyph still waiting would take the older colour at its next draw.
    font->waitingList = nullptr;
    for (int32_t i = font->glyphs->count - 1; i >= 0; --i) {
        OBJ2D *glyph = static_cast<OBJ2D *>(font->glyphs->items[i]);
        if (glyph) OBJ2D_setColor(glyph, color);
    }
    return font;
}

LFONT *LFONT_setColorWhenDrawn(LFONT *font, uint32_t color) {
    if (!font || !font->glyphs) { report(); return nullptr; }
    const int32_t count = font->glyphs->count;
    for (int32_t i = count - 1; i >= kWaitCodes; --i) {
        OBJ2D *glyph = static_cast<OBJ2D *>(font->glyphs->items[i]);
        if (glyph) OBJ2D_setColor(glyph, color);
    }
    const int32_t waits = count < kWaitCodes ? count : kWaitCodes;
    for (int32_t word = 0; word < kWaitCodes / 64; ++word) {
        const int32_t bits = waits - 64 * word;
        // With 100 glyphs, word 0 is full, word 1 gets its low 36 bits and the rest are 0. Full
        // words are a separate case because shifting a 64-bit value by 64 is undefined.
        font->waiting[word] = bits >= 64 ? ~uint64_t{0} : bits <= 0 ? 0 : (uint64_t{1} << bits) - 1;
    }
    font->waitingColor = color;
    font->waitingList = font->glyphs;
    return font;
}
