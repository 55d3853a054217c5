// font.cpp -- bitmap glyph cells cut from a glyph image and drawn as keyed copies.
#include "vector/font.h"

#include <cstdio>
#include <new>

#include "core/wrap.h"
#include "image/img.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("FONT Error.\n", stdout); }
}  // namespace

FONT *FONT_new() {
    FONT *font = new (std::nothrow) FONT{};
    if (!font) { report(); return nullptr; }
    font->cellWidth = 6;
    font->cellHeight = 6;
    return font;
}

void FONT_delete(FONT **font) {
    if (!font || !*font) { report(); return; }
    if ((*font)->glyphs) IMG_delete(&(*font)->glyphs);
    delete *font;
    *font = nullptr;
}

FONT *FONT_drawChar(FONT *font) {
    if (!font || !font->glyphs) { report(); return nullptr; }
    const int32_t sheetWidth = font->glyphs->width;
    // 64-bit cell position: a code far beyond the sheet must not wrap back onto it.
    // A band number beyond 32 bits lies outside every sheet, and refusing it
    // first keeps the band's top row within 64 bits.
    if (sheetWidth > 0) {
        const int64_t p = static_cast<int64_t>(font->character) * font->cellWidth;
        const int64_t sourceX = p % sheetWidth;
        const int64_t band = p / sheetWidth;
        const int64_t sourceY = band >= INT32_MIN && band <= INT32_MAX ? band * font->cellHeight : INT64_MAX;
        if (sourceY >= INT32_MIN && sourceY <= INT32_MAX)
            IMG_blit(font->glyphs, font->target, static_cast<int32_t>(sourceX),
                     static_cast<int32_t>(sourceY), font->x, font->y, font->cellWidth,
                     font->cellHeight);
    }
    font->x = wrapAdd(font->x, font->cellWidth);
    return font;
}
