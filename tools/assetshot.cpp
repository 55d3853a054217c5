// assetshot.cpp -- draws the compiled-in assets with the program's own decoders
// and fonts into a PPM picture, so that whoever edits assets/ sees them as the
// show does (tools/assetview.py pnm turns the picture into a PNG).
//
//   assetshot icons OUT.ppm [ANGLE]  every icon centred, four times enlarged, turned by ANGLE/1024
//   assetshot text OUT.ppm           the wire font's characters and a stretch of bitmap-font text
#include <cstdio>
#include <cstring>
#include <string>

#include "assets/assets.h"
#include "core/list.h"
#include "image/img.h"
#include "vector/font.h"
#include "vector/lfont.h"
#include "vector/obj2d.h"
#include "vector/vec2d.h"

namespace {

bool writePPM(const IMG *image, const char *path) {
    FILE *file = std::fopen(path, "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int32_t i = 0; i < image->width * image->height; ++i) {
        const uint32_t p = image->pixels[i];
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

IMG *newImage(int32_t width, int32_t height) {
    IMG *image = IMG_new();
    IMG_setSize(image, width, height);
    return image;
}

int drawIcons(const char *path, int32_t angle) {
    LIST *icons = OBJ2D_parse(ASSETS_icons);
    if (!icons) return 1;
    for (int32_t k = icons->count - 1; k >= 0; --k) {  // centred as the show's start-up does
        OBJ2D *icon = static_cast<OBJ2D *>(LIST_get(icons, k));
        icon->position->x = -8;
        icon->position->y = -8;
        OBJ2D_translate(icon);
    }
    const int32_t cell = 80, columns = 10, rows = (icons->count + columns - 1) / columns;
    IMG *image = newImage(cell * columns, cell * rows);
    for (int32_t k = 0; k < icons->count; ++k) {  // a frame around each 64x64 drawing square
        const int32_t x = k % columns * cell + 7, y = k / columns * cell + 7;
        IMG_fillRect(image, x, y, 66, 66, 0x203040);
        IMG_fillRect(image, x + 1, y + 1, 64, 64, 0);
    }
    LFONT *font = LFONT_new();
    font->glyphs = icons;
    font->target = image;
    font->scale->x = font->scale->y = 4;
    font->angle = angle;
    LFONT_setColor(font, 0xFFFFFF);
    for (int32_t k = 0; k < icons->count; ++k) {
        font->character = k;
        font->position->x = k % columns * cell + cell / 2;
        font->position->y = k / columns * cell + cell / 2;
        LFONT_drawChar(font);
    }
    const bool ok = writePPM(image, path);
    LFONT_delete(&font);
    OBJ2D_deleteList(&icons);
    IMG_delete(&image);
    return ok ? 0 : 1;
}

int drawText(const char *path) {
    IMG *image = newImage(512, 208);
    LIST *glyphs = OBJ2D_parse(ASSETS_wireFont);
    LFONT *wire = LFONT_new();
    wire->glyphs = glyphs;
    wire->target = image;
    LFONT_setColor(wire, 0x80FFC0);
    const char *lines[] = {"1Efps  0000ABCD  PLOV", " !\"#$%&'()*+,-./0123456789:;<=>?",
                           "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_", "`abcdefghijklmnopqrstuvwxyz{|}~\x7f"};
    for (int32_t i = 0; i < 4; ++i) {
        wire->position->x = 0;
        wire->position->y = i * 16;
        LFONT_drawString(wire, lines[i]);
    }
    wire->scale->x = wire->scale->y = 3;  // the flying logo's kind of size
    wire->position->x = 8;
    wire->position->y = 70;
    LFONT_drawString(wire, "PLOV");

    FONT *font = FONT_new();
    font->cellWidth = font->cellHeight = 16;
    font->glyphs = IMG_parsePNM(ASSETS_font);
    font->target = image;
    std::string strip(12, '\x09');
    strip += std::string(8, ' ') + "\n" + std::string(60, '\x08') + std::string(8, ' ') + "\n" +
             std::string(12, '\x0B') + std::string(8, ' ') + "\nPLOVDEMO\nESC: EXIT  5: 30 F.P.S.\n"
             "B: BLURR ON/OFF  Q: WHITE/BLACK\n!\"#$%&'()*+,-./0123456789 ";
    int32_t x = 0, y = 128;
    for (unsigned char c : strip) {  // wrapped at the picture's edge; the show runs it as one line
        font->x = x;
        font->y = y;
        font->character = c;
        FONT_drawChar(font);
        x += 16;
        if (x >= 512) { x = 0; y += 16; }
    }
    const bool ok = writePPM(image, path);
    FONT_delete(&font);
    LFONT_delete(&wire);
    OBJ2D_deleteList(&glyphs);
    IMG_delete(&image);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && std::strcmp(argv[1], "icons") == 0)
        return drawIcons(argv[2], argc > 3 ? std::atoi(argv[3]) : 0);
    if (argc == 3 && std::strcmp(argv[1], "text") == 0) return drawText(argv[2]);
    std::fprintf(stderr, "usage: assetshot icons OUT.ppm [ANGLE] | assetshot text OUT.ppm\n");
    return 2;
}
