/*
 * Checks the vector text reader and the operations on the objects it yields. The parsing tests
 * turn a text into a list with parse(), and many of them print it with describe() and compare
 * strings; the others mostly build objects in code and check points, colours, pixels or return
 * values. Lists and objects sit in Objects and Object, so they are freed at the end of the scope
 * even when an assertion ends a test early. Point indices rest on one layout: segment k of an
 * object has its start at point 2k and its end at point 2k + 1.
 */
#include "vector/obj2d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/list.h"
#include "tests/support/image.h"
#include "vector/seg2d.h"
#include "vector/vec2d.h"

namespace {

// The delete functions take the address of the pointer, while unique_ptr hands over its value; the
// by-value parameter gives them a local variable to point at. A null list never gets here, since
// unique_ptr calls no deleter for null.
struct ListDeleter {
    void operator()(LIST *list) const { OBJ2D_deleteList(&list); }
};
using Objects = std::unique_ptr<LIST, ListDeleter>;

struct ObjectDeleter {
    void operator()(OBJ2D *object) const { OBJ2D_delete(&object); }
};
using Object = std::unique_ptr<OBJ2D, ObjectDeleter>;

// Reads from an exactly sized heap copy so that a read past the NUL is caught
// by the address sanitizer.
Objects parse(const std::string &text) {
    std::unique_ptr<char[]> exact(new char[text.size() + 1]);
    std::memcpy(exact.get(), text.c_str(), text.size() + 1);
    // The text copy is freed on return, so a name or other line that still pointed into it would
    // be caught when a test reads it.
    return Objects(OBJ2D_parse(exact.get()));
}

OBJ2D *objectAt(const Objects &objects, int32_t index) {
    return static_cast<OBJ2D *>(LIST_get(objects.get(), index));
}

// "x1 y1 x2 y2 #colour" for each segment of an object, "null" for a null entry.
std::string describe(const OBJ2D *object) {
    // A null entry must stay distinct from an object without segments, which prints as "[]".
    if (!object) return "null";
    std::string out;
    for (int32_t i = 0; i < object->segments->count; ++i) {
        const SEG2D *s = static_cast<const SEG2D *>(object->segments->items[i]);
        // The longest entry fits: four numbers of up to 11 characters, eight hex digits and the
        // separators come to fewer than 96 bytes. Only the start point's colour is printed, so a
        // test of an end point's colour has to read the point itself.
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%s%d %d %d %d #%X", i ? "; " : "", s->start->x,
                      s->start->y, s->end->x, s->end->y, s->start->color);
        out += buffer;
    }
    out.insert(out.begin(), '[');
    out.push_back(']');
    return out;
}

// Joins the entries with single blanks, so an empty list gives "" while a list of one empty object
// gives "[]".
std::string describe(const Objects &objects) {
    std::string out;
    for (int32_t i = 0; i < objects->count; ++i) {
        if (i) out += ' ';
        out += describe(objectAt(objects, i));
    }
    return out;
}

struct ReadCase { const char *text; const char *want; const char *why; };
// Each closing brace adds one entry to the wanted string. In "} { { s 1 2 3 4 } }" there are
// three: the first and last close nothing and give null, the middle one gives the object, and the
// second opening brace adds nothing. In the wrapping row, 4294967297 is 2^32 + 1 and so reads as
// 1.
const ReadCase kRead[] = {
    {"{ s 3, 0, 3, 4 }", "[3 0 3 4 #0]", "segment word and four numbers"},
    {"{ s -3 0 3 -4 }\n", "[-3 0 3 -4 #0]", "minus signs are tokens of their own"},
    {"{ s - 3 0 3 - 4 }", "[-3 0 3 -4 #0]", "separated minus signs still negate"},
    {"- { s 3 0 3 4 }", "[-3 0 3 4 #0]", "a pending minus waits for the next number"},
    {"{ color $AACCEE s 1 2 3 4 }", "[1 2 3 4 #AACCEE]", "colour by dollar sign"},
    {"{ c $00ffffff s 0 0 1 1 } { c $FFFFFF s 0 0 1 1 }", "[0 0 1 1 #FFFFFF] [0 0 1 1 #FFFFFF]",
     "eight and six digits give one colour"},
    {"{ c $123456 c $ s 1 1 2 2 }", "[1 1 2 2 #0]", "dollar sign before a blank is colour 0"},
    {"{ s color 255 1 2 3 s $00FF00 4 5 6 7 }", "[255 1 2 3 #0; 4 5 6 7 #FF00]",
     "a decimal after the colour word is a coordinate; the colour stays armed"},
    {"{ c x00FF00 s 1 1 2 2 c h12 s 0 0 0 0 }", "[1 1 2 2 #FF00; 0 0 0 0 #12]",
     "x and h words are hexadecimal"},
    {"{ $FF0000 s 0 0 1 1 }", "[0 0 1 1 #0]", "a hexadecimal number without colour word is ignored"},
    {"c $FF0000 { s 0 0 1 1 } { s 2 2 3 3 }", "[0 0 1 1 #FF0000] [2 2 3 3 #FF0000]",
     "the colour carries across blocks"},
    {"{ s 1 2 3 } { 4 }", "[] [1 2 3 4 #0]", "a segment spans the blocks"},
    {"} { { s 1 2 3 4 } }", "null [1 2 3 4 #0] null", "stray closing braces give nulls"},
    {"{ # } s 1 2 3 4\n }", "[]", "a comment runs to the end of its line"},
    {"{ s 1 2 3 12} }", "[1 2 3 12 #0]", "digits and a brace make one word"},
    {"{ s 1 2 3 12}", "", "a block left open at the end is dropped"},
    {"{ s 1 2 3 4 }", "[1 2 3 4 #0]", "the closing brace right before the NUL counts"},
    {"{ s 1 2 3 4 } 5", "[1 2 3 4 #0]", "a stray number outside a segment is ignored"},
    {"{ segment 1 2 size 3 4 }", "[1 2 3 4 #0]", "a second segment word does not restart"},
    {"{ s 7abc 8 9 10 }", "[7 8 9 10 #0]", "a number is the leading run of digits"},
    {"{ s 0 0 c $FF 1 1 }", "[0 0 1 1 #0]", "the start point takes the colour of its y"},
    {"{ s 1 \"2\" = 3;4 }", "[1 2 3 4 #0]", "quotes, equals signs and semicolons are skipped"},
    {"s 1 2 3 4 { }", "[]", "a segment completed outside a block is dropped"},
    {"{ s 1 2 3 4294967297 }", "[1 2 3 1 #0]", "decimal numbers wrap at 32 bits"},
    {"", "", "the empty text"},
};

TEST(Obj2dParse, TrickyInputs) {
    for (const auto &c : kRead) {
        SCOPED_TRACE(c.why);
        Objects objects = parse(c.text);
        ASSERT_TRUE(objects);
        EXPECT_EQ(describe(objects), c.want) << c.text;
    }
}

// The colour changes between the two points: the start is complete before $FF is read and keeps 0,
// the end comes after it. The same text in the table above shows only the start's half.
TEST(Obj2dParse, EndPointTakesTheColourOfItsY) {
    Objects objects = parse("{ s 0 0 c $FF 1 1 }");
    const SEG2D *s = static_cast<SEG2D *>(objectAt(objects, 0)->segments->items[0]);
    EXPECT_EQ(s->start->color, 0u);
    EXPECT_EQ(s->end->color, 0xFFu);
}

TEST(Obj2dParse, LongWordsAreCutAfter255Bytes) {
    // 300 digits: a word of 255 and then one of 45, two coordinates.
    Objects objects = parse("{ s " + std::string(300, '1') + " 3 4 }");
    // Unsigned arithmetic wraps modulo 2^32 by definition, which is how the reader is expected to
    // treat numbers this long; a signed sum would overflow.
    uint32_t first = 0, second = 0;
    for (int i = 0; i < 255; ++i) first = first * 10 + 1;
    for (int i = 0; i < 45; ++i) second = second * 10 + 1;
    const SEG2D *s = static_cast<SEG2D *>(objectAt(objects, 0)->segments->items[0]);
    EXPECT_EQ(s->start->x, static_cast<int32_t>(first));
    EXPECT_EQ(s->start->y, static_cast<int32_t>(second));
    EXPECT_EQ(s->end->x, 3);
    EXPECT_EQ(s->end->y, 4);
}

// Keywords match in either case, and blanks, line breaks, commas and semicolons before the value
// are skipped, so "version ,; 1.2" gives "1.2". Inside the value a comma stays, as in "Apple pie,
// ripe". The name before the first brace belongs to no object and leaves no entry.
TEST(Obj2dParse, LinesAfterKeywords) {
    Objects objects = parse(
        "name dropped outside\n"
        "{ NAME \n\t Apple pie, ripe\n"
        "  version ,; 1.2\n author A. Hacker\nType line\n s 1 2 3 4 }\n"
        "{ name\n}\n }");
    ASSERT_EQ(objects->count, 2);
    const OBJ2D *first = objectAt(objects, 0);
    EXPECT_STREQ(first->name, "Apple pie, ripe");
    EXPECT_STREQ(first->version, "1.2");
    EXPECT_STREQ(first->author, "A. Hacker");
    EXPECT_STREQ(first->type, "line");
    EXPECT_EQ(first->segments->count, 1);
    // Line breaks after the keyword are skipped, so the brace becomes the name.
    EXPECT_STREQ(objectAt(objects, 1)->name, "}");
}

// A font finds a glyph by its index, so an empty block has to keep its place in the list: were it
// dropped, the glyph of code 65 would move to index 0.
TEST(Obj2dParse, FontOfEmptyBlocksKeepsItsNumbering) {
    std::string text = "# a font\nname test font\n";
    for (int code = 0; code < 256; ++code)
        text += code == 65 ? "{ name A\ncolor $00FFFFFF\ns 0 0 4 8\n}\n" : "{ }\n";
    Objects objects = parse(text);
    ASSERT_EQ(objects->count, 256);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(objectAt(objects, code)->segments->count, code == 65 ? 1 : 0) << code;
    EXPECT_STREQ(objectAt(objects, 65)->name, "A");
    // A missing text gives no list at all, unlike the empty text, which gives a list without
    // entries.
    EXPECT_EQ(OBJ2D_parse(nullptr), nullptr);
}

// One entry too many refuses the whole text with a null list; the list is not cut at the limit.
TEST(Obj2dParse, RefusesMoreEntriesThanTheLimit) {
    // Empty blocks and closes of blocks never opened both become entries.
    struct Case { const char *what; std::string entry; int32_t count; bool accepted; };
    const Case cases[] = {
        {"empty blocks up to the limit", "{}", OBJ2D_maxEntries, true},
        {"one empty block more", "{}", OBJ2D_maxEntries + 1, false},
        {"one unopened close more", "}", OBJ2D_maxEntries + 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int32_t i = 0; i < c.count; ++i) text += c.entry;
        Objects objects = parse(text);
        if (c.accepted) {
            ASSERT_NE(objects, nullptr);
            EXPECT_EQ(objects->count, c.count);
        } else {
            EXPECT_EQ(objects, nullptr);
        }
    }
}

// Each row is x1, y1, x2, y2 and the start point's colour; the end point gets colour 0. The result
// of OBJ2D_addSegment is ignored on purpose, since null also comes back for a segment that was
// added but is not the farthest.
Object makeObject(std::initializer_list<std::array<int32_t, 5>> segments) {
    Object object(OBJ2D_new());
    for (const auto &s : segments) {
        SEG2D *segment = SEG2D_new();
        *segment->start = VEC2D{s[0], s[1], static_cast<uint32_t>(s[4])};
        *segment->end = VEC2D{s[2], s[3], 0};
        OBJ2D_addSegment(object.get(), segment);
    }
    return object;
}

TEST(Obj2d, DrawScalesRotatesThenMoves) {
    Object object = makeObject({{0, 0, 8, 0, 0xFFFFFF}});
    // The mirror turns the end from x = 8 to -8, and the move by 100 then puts the line on x = 92
    // to 100, nine pixels with both ends drawn. Moving before mirroring would put it at negative
    // x, outside the image.
    object->scale->x = -1;
    *object->position = VEC2D{100, 50, 0};
    Image image(256, 256);
    ASSERT_TRUE(OBJ2D_draw(object.get(), image));
    for (int32_t x = 92; x <= 100; ++x) EXPECT_EQ(image.at(x, 50), 0xFFFFFFu) << x;
    EXPECT_EQ(image.countSet(), 9);
    const SEG2D *stored = static_cast<SEG2D *>(object->segments->items[0]);
    EXPECT_EQ(stored->end->x, 8);  // the stored geometry is untouched
    EXPECT_FALSE(OBJ2D_draw(object.get(), nullptr));
}

// The drawing loop works on raw coordinates; it must give exactly what the
// segment operations give one after another, last segment first.
TEST(Obj2d, DrawMatchesTheSegmentSteps) {
    // The fixed seed repeats the same shapes on each run with a given standard library, so a
    // failing round can be run again.
    std::mt19937 rng(11);
    // Factors include 0 and negatives, which collapse or mirror a shape, and positions run past
    // both sides of the 256-pixel image, so clipped lines are compared too.
    std::uniform_int_distribution<int32_t> coordinate(-40, 40), factor(-4, 4), angle(-2048, 2048),
        place(-64, 320);
    for (int round = 0; round < 200; ++round) {
        Object object(OBJ2D_new());
        for (int i = 0; i < 24; ++i) {
            // Every segment gets its own colour, so where lines cross the pixels show which was
            // drawn last.
            SEG2D *segment = SEG2D_new();
            *segment->start = VEC2D{coordinate(rng), coordinate(rng), 0x010101u * (i + 1)};
            *segment->end = VEC2D{coordinate(rng), coordinate(rng), 0};
            OBJ2D_addSegment(object.get(), segment);
        }
        *object->scale = VEC2D{factor(rng), factor(rng), 0};
        *object->position = VEC2D{place(rng), place(rng), 0};
        // Every fifth round has angle 0, which a random draw from 4097 values would rarely give.
        object->angle = round % 5 == 0 ? 0 : angle(rng);
        Image fast(256, 256), plain(256, 256);
        OBJ2D_draw(object.get(), fast);
        // Counting down leaves segment 0 on top where lines cross; counting up would give other
        // pixels.
        for (int32_t i = object->segments->count - 1; i >= 0; --i) {
            VEC2D start, end;
            SEG2D scratch{&start, &end};
            // The steps change the segment they are given, so they work on a copy whose points
            // live on the stack; the stored points stay as they were drawn into the fast image.
            SEG2D_copyInto(static_cast<SEG2D *>(object->segments->items[i]), &scratch);
            SEG2D_scaleBy(&scratch, object->scale);
            SEG2D_rotate(&scratch, object->angle);
            SEG2D_translate(&scratch, object->position);
            SEG2D_draw(&scratch, plain);
        }
        ASSERT_EQ(std::memcmp(fast->pixels, plain->pixels, 256 * 256 * 4), 0) << "round " << round;
    }
}

// OBJ2D_addSegment returns the object only when the new end point becomes the farthest, and null
// otherwise, though the segment is added either way. Squared distances here are 2, 1, 0 and 9, so
// the first and fourth calls succeed and the index ends at 7, the end of segment 3.
TEST(Obj2d, AddSegmentTracksTheFarthestEndPoint) {
    Object object(OBJ2D_new());
    auto add = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        SEG2D *segment = SEG2D_new();
        *segment->start = VEC2D{x1, y1, 0};
        *segment->end = VEC2D{x2, y2, 0};
        return OBJ2D_addSegment(object.get(), segment);
    };
    EXPECT_EQ(add(0, 0, 1, 1), object.get());  // nothing known yet
    EXPECT_EQ(object->farthest, 1);
    EXPECT_EQ(add(0, 0, 1, 0), nullptr);       // nearer
    EXPECT_EQ(add(50, 50, 0, 0), nullptr);     // only the end point is weighed
    EXPECT_EQ(add(0, 0, 3, 0), object.get());
    EXPECT_EQ(object->farthest, 7);
    EXPECT_EQ(object->points->count, 8);
    EXPECT_EQ(object->points->items[2], static_cast<SEG2D *>(object->segments->items[1])->start);
    EXPECT_EQ(OBJ2D_addSegment(nullptr, nullptr), nullptr);
    // The full search weighs start points as well, so it finds (50, 50), the start of segment 2 at
    // index 4, which adding had passed over.
    OBJ2D_findFarthest(object.get());
    EXPECT_EQ(object->farthest, 4);            // (50, 50)
}

TEST(Obj2d, FindFarthestSkipsTheOriginAndPrefersHigherIndices) {
    Object object = makeObject({{0, 0, 0, 0, 0}});
    OBJ2D_findFarthest(object.get());
    EXPECT_EQ(object->farthest, -1);
    // (3, 4) at index 0 and (-4, 3) at index 2 both have squared distance 25, and the later one
    // wins.
    Object ties = makeObject({{3, 4, 0, 0, 0}, {-4, 3, 1, 1, 0}});
    OBJ2D_findFarthest(ties.get());
    EXPECT_EQ(ties->farthest, 2);
}

TEST(Obj2d, CloneIsIndependentAndCopyIntoNeedsEqualSizes) {
    Object source = makeObject({{1, 2, 3, 4, 0x11}, {5, 6, 7, 8, 0x22}, {9, 10, 11, 12, 0x33}});
    *source->position = VEC2D{-8, -8, 0};
    source->angle = 99;
    source->reserved = 5;
    Object clone(OBJ2D_clone(source.get()));
    ASSERT_TRUE(clone);
    EXPECT_EQ(describe(clone.get()), describe(source.get()));
    EXPECT_EQ(clone->position->x, -8);
    EXPECT_EQ(clone->angle, 99);
    EXPECT_EQ(clone->reserved, 5);
    EXPECT_EQ(clone->farthest, source->farthest);
    // Changing a point of the clone must leave the source at 1, which shows that the points were
    // copied and not shared.
    static_cast<VEC2D *>(clone->points->items[0])->x = 1000;
    EXPECT_EQ(static_cast<VEC2D *>(source->points->items[0])->x, 1);
    // One segment against three: the copy is refused and the target keeps its contents.
    Object small = makeObject({{0, 0, 1, 1, 0}});
    EXPECT_EQ(OBJ2D_copyInto(source.get(), small.get()), nullptr);
    EXPECT_EQ(describe(small.get()), "[0 0 1 1 #0]");
}

TEST(Obj2d, TranslateAndColourChangeTheStoredPoints) {
    Object object = makeObject({{0, 0, 16, 16, 0x1}, {8, 0, 8, 16, 0x2}});
    *object->position = VEC2D{-8, -8, 0};
    OBJ2D_translate(object.get());
    OBJ2D_setColor(object.get(), 0xFFFFFF);
    EXPECT_EQ(describe(object.get()), "[-8 -8 8 8 #FFFFFF; 0 -8 0 8 #FFFFFF]");
    // Point 3 is the end of the second segment, checked directly because describe() shows start
    // colours only. The position stays at -8 after the translation, so a second call would move
    // the points again.
    EXPECT_EQ(static_cast<VEC2D *>(object->points->items[3])->color, 0xFFFFFFu);
    EXPECT_EQ(object->position->x, -8);
    EXPECT_EQ(object->color, 0xFFFFFFu);
}

// Angle 256 is a quarter turn. (2, 0) scales to (10, 0), turns to (0, 9) after rounding, and moves
// to (100, 109); (0, 1) turns to (-1, 0) and moves to (99, 100). Turning before scaling would miss
// 109, as the factor 5 applies to x only.
TEST(Obj2d, ApplyTransformBakesScaleRotationAndPosition) {
    Object object = makeObject({{2, 0, 0, 1, 0}});
    *object->scale = VEC2D{5, 1, 0};
    object->angle = 256;
    *object->position = VEC2D{100, 100, 0};
    OBJ2D_applyTransform(object.get());
    EXPECT_EQ(describe(object.get()), "[100 109 99 100 #0]");
}

TEST(Obj2d, CollisionTests) {
    Object a = makeObject({{0, 0, 10, 0, 0}});
    Object b = makeObject({{0, 0, 10, 0, 0}});
    *b->position = VEC2D{5, 0, 0};
    EXPECT_TRUE(OBJ2D_mayTouch(a.get(), b.get()));
    EXPECT_TRUE(OBJ2D_overlaps(a.get(), b.get()));
    // The farthest point equals the position, so the object's radius, measured from its position
    // to that point, is 0.
    Object far = makeObject({{300, 300, 301, 301, 0}});
    *far->position = VEC2D{301, 301, 0};
    EXPECT_FALSE(OBJ2D_mayTouch(a.get(), far.get()));
    EXPECT_FALSE(OBJ2D_overlaps(a.get(), far.get()));
    // Squared distances beyond 32 bits compare exactly: 65536^2 would wrap to 0.
    Object distant = makeObject({{65536, 0, 65536, 0, 0}});
    *distant->position = VEC2D{65536, 0, 0};
    EXPECT_FALSE(OBJ2D_mayTouch(a.get(), distant.get()));
    // An object without segments has nothing to overlap with.
    Object empty(OBJ2D_new());
    EXPECT_FALSE(OBJ2D_overlaps(a.get(), empty.get()));
}

// Objects at opposite corners of the 32-bit plane: squared distances of 63 to
// 65 bits, and radii whose product needs 127 bits, compared exactly.
TEST(Obj2d, MayTouchComparesSquaredDistancesOfAnySize) {
    // The radius is the squared distance from the position to the farthest point. The sums in the
    // labels are a + b + a*b, held against the squared distance of the positions, about 2^65 in
    // every row.
    struct Case { const char *why; int32_t ax, ay, bx, by; bool want; };
    constexpr Case kCases[] = {
        {"each radius about 2^63: a*b dwarfs the 2^65 between", 0, 0, 0, 0, true},
        {"radius 1 each: 1 + 1 + 1 is far below 2^65", INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1, false},
        {"radius 2^62 and 1: 2^62 + 1 + 2^62 below 2^65", 0, INT32_MAX, INT32_MIN, INT32_MIN + 1, false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        // Start and end are the same point, because adding a segment weighs only its end.
        Object a = makeObject({{c.ax, c.ay, c.ax, c.ay, 0}});
        Object b = makeObject({{c.bx, c.by, c.bx, c.by, 0}});
        *a->position = VEC2D{INT32_MAX, INT32_MAX, 0};
        *b->position = VEC2D{INT32_MIN, INT32_MIN, 0};
        EXPECT_EQ(OBJ2D_mayTouch(a.get(), b.get()), c.want);
        // The answer must not depend on which object comes first.
        EXPECT_EQ(OBJ2D_mayTouch(b.get(), a.get()), c.want);
    }
}

TEST(Obj2d, DivideByZeroIsRefused) {
    Object object = makeObject({{-7, 7, 9, -9, 0}});
    EXPECT_EQ(OBJ2D_divide(object.get(), 0), nullptr);
    EXPECT_EQ(describe(object.get()), "[-7 7 9 -9 #0]");
    // Division truncates toward zero: -7 / 2 gives -3 and -9 / 2 gives -4, where a right shift
    // would give -4 and -5.
    OBJ2D_divide(object.get(), 2);
    EXPECT_EQ(describe(object.get()), "[-3 3 4 -4 #0]");
}

}  // namespace
