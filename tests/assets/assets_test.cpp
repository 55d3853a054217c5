// The compiled-in assets, read back with the program's own decoders: each must
// have the format, size and shape the start-up and the scenes rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "core/list.h"
#include "image/img.h"
#include "tests/support/image.h"
#include "vector/obj2d.h"
#include "vector/seg2d.h"
#include "vector/vec2d.h"

namespace {

struct ListDeleter {
    void operator()(LIST *list) const { OBJ2D_deleteList(&list); }
};
using Objects = std::unique_ptr<LIST, ListDeleter>;

OBJ2D *object(const Objects &objects, int32_t index) {
    return static_cast<OBJ2D *>(LIST_get(objects.get(), index));
}

SEG2D *segment(const OBJ2D *object, int32_t index) {
    return static_cast<SEG2D *>(LIST_get(object->segments, index));
}

int32_t segmentCount(const OBJ2D *object) { return object->segments ? object->segments->count : 0; }

// Pixel bytes a PNM body must hold after its header.
int32_t bodyBytes(char magic, int32_t width, int32_t height) {
    return magic == '4' ? (width + 7) / 8 * height : width * height * 3;
}

// ---- the three pictures -----------------------------------------------------

struct PictureCase {
    const char *name;
    const uint8_t *data;
    const int32_t *size;
    char magic;
    int32_t width, height;
};
const PictureCase kPictures[] = {
    {"logo", ASSETS_logo, &ASSETS_logoSize, '4', 128, 64},
    {"font", ASSETS_font, &ASSETS_fontSize, '4', 256, 256},
    {"cursor", ASSETS_cursor, &ASSETS_cursorSize, '6', 16, 16},
};

// The size is exactly a header (magic, comment lines, size, maximum for P6, one
// byte) and the pixel data, and both decoders read the same picture from it.
TEST(AssetPictures, HeaderSizeAndDecodersAgree) {
    for (const PictureCase &c : kPictures) {
        SCOPED_TRACE(c.name);
        const int32_t body = bodyBytes(c.magic, c.width, c.height);
        ASSERT_GT(*c.size, body);
        const std::string header(reinterpret_cast<const char *>(c.data), *c.size - body);
        std::string want = std::string("P") + c.magic + "\n";
        EXPECT_EQ(header.substr(0, 3), want);
        EXPECT_EQ(header[3], '#') << "a comment line follows the magic";
        std::string size = std::to_string(c.width) + " " + std::to_string(c.height) + "\n";
        if (c.magic == '6') size += "255\n";
        ASSERT_GE(header.size(), size.size());
        EXPECT_EQ(header.substr(header.size() - size.size()), size);

        Image bounded(IMG_decodePNM(c.data, static_cast<size_t>(*c.size)));
        Image trusted(IMG_parsePNM(c.data));
        ASSERT_TRUE(bounded);
        ASSERT_TRUE(trusted);
        EXPECT_EQ(bounded->width, c.width);
        EXPECT_EQ(bounded->height, c.height);
        ASSERT_EQ(trusted->width, c.width);
        ASSERT_EQ(trusted->height, c.height);
        EXPECT_EQ(0, std::memcmp(bounded->pixels, trusted->pixels,
                                 sizeof(uint32_t) * c.width * c.height));
        // One byte short must not decode: the header announces every byte.
        EXPECT_EQ(IMG_decodePNM(c.data, static_cast<size_t>(*c.size - 1)), nullptr);
    }
}

int32_t inkInRect(const IMG *image, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    int32_t ink = 0;
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x) ink += IMG_getPixel(image, x, y) != 0;
    return ink;
}

TEST(AssetPictures, LogoIsBoldLetters) {
    Image logo(IMG_parsePNM(ASSETS_logo));
    ASSERT_TRUE(logo);
    // Bold letters cover a good part of the picture, far from all of it.
    const int32_t ink = inkInRect(logo, 0, 0, 128, 64);
    EXPECT_GT(ink, 128 * 64 / 5);
    EXPECT_LT(ink, 128 * 64 * 3 / 4);
}

// Code k's 16x16 cell of the 256-wide sheet.
int32_t cellInk(const IMG *sheet, int32_t code) {
    return inkInRect(sheet, code % 16 * 16, code / 16 * 16, 16, 16);
}

TEST(AssetPictures, FontHasGlyphsForEverythingTheScrollTextShows) {
    Image sheet(IMG_parsePNM(ASSETS_font));
    ASSERT_TRUE(sheet);
    // The capitals, the character line and the punctuation of the key help.
    const std::string shown =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ!\"#$%&'()*+,-./0123456789:;<=>?@[]";
    for (char ch : shown) EXPECT_GT(cellInk(sheet, static_cast<unsigned char>(ch)), 4) << ch;
    // The picture cells and the line feed's separator.
    for (int32_t code : {8, 9, 10, 11}) EXPECT_GT(cellInk(sheet, code), 0) << code;
    // Spaces fill a good part of the scroll text and must stay blank.
    EXPECT_EQ(cellInk(sheet, ' '), 0);
    // The separator is quiet: far less ink than any letter.
    EXPECT_LT(cellInk(sheet, 10) * 4, cellInk(sheet, 'I'));
}

// The cursor is one arrow: its tip is the top-left pixel (the pointer's spot),
// every arrow pixel is joined to the tip, and everything else is background 0.
TEST(AssetPictures, CursorIsOneArrowOnBackgroundZero) {
    Image cursor(IMG_parsePNM(ASSETS_cursor));
    ASSERT_TRUE(cursor);
    const uint32_t *p = cursor->pixels;
    ASSERT_NE(p[0], 0u);
    std::vector<bool> seen(256, false);
    std::vector<int32_t> todo{0};
    seen[0] = true;
    int32_t reached = 0, white = 0;
    while (!todo.empty()) {
        const int32_t i = todo.back();
        todo.pop_back();
        ++reached;
        white += p[i] == 0xFFFFFF;
        const int32_t x = i % 16, y = i / 16;
        const int32_t next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto &n : next) {
            if (n[0] < 0 || n[0] > 15 || n[1] < 0 || n[1] > 15) continue;
            const int32_t j = n[1] * 16 + n[0];
            if (!seen[j] && p[j] != 0) { seen[j] = true; todo.push_back(j); }
        }
    }
    int32_t nonZero = 0;
    for (int32_t i = 0; i < 256; ++i) nonZero += p[i] != 0;
    EXPECT_EQ(reached, nonZero) << "stray pixels off the arrow";
    EXPECT_GT(white, 30) << "a clear, light arrow";
    EXPECT_GT(256 - nonZero, 128) << "mostly background";
    EXPECT_EQ(p[15], 0u);
    EXPECT_EQ(p[255], 0u);
}

// ---- the two vector texts ---------------------------------------------------

struct Shape {
    int32_t segments = 0;
    int32_t most = 0;
    bool inSquare = true;     // every coordinate within 0..15
    bool allWhite = true;     // every segment starts in 0xFFFFFF
};

Shape shapeOf(const OBJ2D *o) {
    Shape s;
    s.segments = s.most = segmentCount(o);
    for (int32_t k = 0; k < s.segments; ++k) {
        const SEG2D *g = segment(o, k);
        for (const VEC2D *v : {g->start, g->end})
            if (v->x < 0 || v->x > 15 || v->y < 0 || v->y > 15) s.inSquare = false;
        if (g->start->color != 0xFFFFFF) s.allWhite = false;
    }
    return s;
}

// Counts the colour directives of a text the way the reader sees words: a word
// beginning with c or C outside comments and name-like lines.
struct Directive {
    int32_t line;
    int32_t blocksOpenedBefore;
};
std::vector<Directive> colourDirectives(const char *text) {
    std::vector<Directive> found;
    int32_t opened = 0, lineNo = 0;
    const char *p = text;
    while (*p) {
        const char *end = std::strchr(p, '\n');
        std::string line(p, end ? end - p : std::strlen(p));
        p = end ? end + 1 : p + line.size();
        ++lineNo;
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        if (line[i] == '{') {
            ++opened;
            continue;  // the rest of an opening line is the block's name
        }
        if (line[i] == 'c' || line[i] == 'C') found.push_back({lineNo, opened});
    }
    return found;
}

TEST(AssetTexts, WireFontHasTheShapeOfTheLineFont) {
    Objects glyphs(OBJ2D_parse(ASSETS_wireFont));
    ASSERT_TRUE(glyphs);
    ASSERT_EQ(glyphs->count, 256);
    int32_t total = 0;
    for (int32_t code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const OBJ2D *o = object(glyphs, code);
        ASSERT_NE(o, nullptr);
        const Shape s = shapeOf(o);
        if (code >= 33 && code <= 127) {
            EXPECT_GE(s.segments, 1);
            EXPECT_LE(s.segments, 15);
        } else {
            EXPECT_EQ(s.segments, 0) << "only codes 33-127 have strokes";
        }
        EXPECT_TRUE(s.inSquare);
        EXPECT_TRUE(s.allWhite);
        total += s.segments;
    }
    EXPECT_EQ(total, 447);

    const std::vector<Directive> colours = colourDirectives(ASSETS_wireFont);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].blocksOpenedBefore, 34) << "inside the block of code 33";
}

TEST(AssetTexts, WireFontStartsWithCommentsAndFileLines) {
    const std::string text(ASSETS_wireFont);
    const std::string head = text.substr(0, text.find('{'));
    EXPECT_EQ(head[0], '#');
    for (const char *word : {"\nname ", "\nversion ", "\nauthor ", "\ntype "})
        EXPECT_NE(head.find(word), std::string::npos) << word;
    EXPECT_EQ(text.back(), '\n');
}

TEST(AssetTexts, IconsHaveTheShapeOfTheIconSet) {
    Objects icons(OBJ2D_parse(ASSETS_icons));
    ASSERT_TRUE(icons);
    ASSERT_EQ(icons->count, 87);
    int32_t total = 0;
    std::set<std::string> names;
    for (int32_t k = 0; k < 87; ++k) {
        SCOPED_TRACE(k);
        const OBJ2D *o = object(icons, k);
        ASSERT_NE(o, nullptr);
        const Shape s = shapeOf(o);
        EXPECT_GE(s.segments, 3);
        EXPECT_LE(s.segments, 28);
        EXPECT_TRUE(s.inSquare);
        EXPECT_TRUE(s.allWhite);
        total += s.segments;
        ASSERT_NE(o->name, nullptr);
        EXPECT_GT(std::strlen(o->name), 0u);
        EXPECT_TRUE(names.insert(o->name).second) << "name used twice: " << o->name;
    }
    EXPECT_EQ(total, 1273);

    const std::vector<Directive> colours = colourDirectives(ASSETS_icons);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].blocksOpenedBefore, 0) << "before the first block";
}

// Every closing brace but the last is followed by a comment line before the next block.
TEST(AssetTexts, IconBlocksAreSeparatedByComments) {
    const std::string text(ASSETS_icons);
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(text.back(), '\n');
    size_t close = text.find('}');
    int32_t gaps = 0;
    while (close != std::string::npos) {
        const size_t open = text.find('{', close);
        if (open == std::string::npos) break;
        const std::string between = text.substr(close + 1, open - close - 1);
        EXPECT_NE(between.find("\n#"), std::string::npos) << "before block " << gaps + 1;
        ++gaps;
        close = text.find('}', open);
    }
    EXPECT_EQ(gaps, 86);
}

// Start-up centres each icon on its own middle; the drawings must then fit the
// square (-8, -8)..(7, 7) so that a rotation turns them about their middle.
TEST(AssetTexts, CentredIconsStayInsideTheirSquare) {
    Objects icons(OBJ2D_parse(ASSETS_icons));
    ASSERT_TRUE(icons);
    for (int32_t k = icons->count - 1; k >= 0; --k) {
        OBJ2D *o = object(icons, k);
        o->position->x = -8;
        o->position->y = -8;
        ASSERT_NE(OBJ2D_translate(o), nullptr);
        for (int32_t i = 0; i < o->points->count; ++i) {
            const VEC2D *v = static_cast<const VEC2D *>(LIST_get(o->points, i));
            EXPECT_TRUE(v->x >= -8 && v->x <= 7 && v->y >= -8 && v->y <= 7)
                << o->name << " point " << v->x << "," << v->y;
        }
    }
}

}  // namespace
