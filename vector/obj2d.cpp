// obj2d.cpp -- segment drawings: placement, scaling, rotation, drawing and the text reader.
#include "vector/obj2d.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/list.h"
#include "core/wrap.h"
#include "image/img.h"
#include "vector/seg2d.h"
#include "vector/vec2d.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("OBJ2D error\n", stdout); }

// Does no checking of its own: the caller has checked the list and bounds the index. The entry
// itself may be null, so callers that read through it test it first.
VEC2D *pointAt(const OBJ2D *object, int32_t index) {
    return static_cast<VEC2D *>(object->points->items[index]);
}
SEG2D *segmentAt(const OBJ2D *object, int32_t index) {
    return static_cast<SEG2D *>(object->segments->items[index]);
}
// Takes a null object as well, so that a caller's guard can start with this test and go on to
// other fields.
bool hasPoints(const OBJ2D *object) { return object && object->points; }
bool hasSegments(const OBJ2D *object) { return object && object->segments; }

// The texts come from malloc in readLine, hence free and not delete. Setting them to null makes a
// second call harmless.
void freeTexts(OBJ2D *object) {
    std::free(object->name);
    std::free(object->version);
    std::free(object->author);
    std::free(object->type);
    object->name = object->version = object->author = object->type = nullptr;
}
}  // namespace

// Makes all five parts first and checks them together once. The record starts zeroed, so a part
// that failed is null. A farthest of -1 means that no point has been chosen yet.
OBJ2D *OBJ2D_new() {
    OBJ2D *object = new (std::nothrow) OBJ2D{};
    if (!object) { report(); return nullptr; }
    object->position = new (std::nothrow) VEC2D{0, 0, 0xFFFFFF};
    object->size = new (std::nothrow) VEC2D{16, 16, 0xFFFFFF};
    object->scale = new (std::nothrow) VEC2D{1, 1, 0xFFFFFF};
    object->farthest = -1;
    object->points = LIST_new();
    object->segments = LIST_new();
    if (!object->position || !object->size || !object->scale || !object->points ||
        !object->segments) {
        // OBJ2D_delete copes with a half-built object: delete ignores null, and the two lists are
        // tested before use.
        OBJ2D_delete(&object);
        report();
        return nullptr;
    }
    return object;
}

// Frees the record, its three vectors, both lists and the segments, but not the four texts.
// Callers that own those go through deleteWithTexts.
void OBJ2D_delete(OBJ2D **object) {
    if (!object || !*object) { report(); return; }
    OBJ2D *o = *object;
    delete o->position;
    delete o->size;
    delete o->scale;
    if (o->segments) {
        for (int32_t i = o->segments->count - 1; i >= 0; --i) {
            SEG2D *segment = segmentAt(o, i);
            if (segment) SEG2D_delete(&segment);
        }
        LIST_delete(&o->segments);
    }
    if (o->points) LIST_delete(&o->points);  // the points went with their segments
    delete o;
    *object = nullptr;
}

// Pushes the segment, then its start and end, so segment i has points 2i and 2i + 1;
// OBJ2D_copyInto relies on this order to match points by index. The points list holds the
// segment's own vectors, so a change through either list shows in both. Null comes back on
// refusal, but also when the segment was added without setting a new farthest point; callers that
// need to know compare the segment count before and after.
OBJ2D *OBJ2D_addSegment(OBJ2D *object, SEG2D *segment) {
    if (!hasPoints(object) || !hasSegments(object) || !segment || !segment->start ||
        !segment->end) {
        report();
        return nullptr;
    }
    const int32_t segments = object->segments->count, points = object->points->count;
    if (!LIST_push(object->segments, segment) || !LIST_push(object->points, segment->start) ||
        !LIST_push(object->points, segment->end)) {
        // Puts both counts back, so a push that failed halfway leaves no segment without its
        // points. The segment still belongs to the caller.
        LIST_setCount(object->segments, segments);
        LIST_setCount(object->points, points);
        report();
        return nullptr;
    }
    const int32_t last = object->points->count - 1;
    // Only the end point is compared here. The segment stays in the object even when this returns
    // null.
    if (!OBJ2D_isFarther(object, last)) return nullptr;
    object->farthest = last;
    return object;
}

bool OBJ2D_isFarther(const OBJ2D *object, int32_t index) {
    if (!hasPoints(object) || index < 0 || index >= object->points->count) {
        report();
        return false;
    }
    const int32_t farthest = object->farthest;
    // With no valid farthest point to compare with, any point counts as farther; this is how the
    // first segment added sets the index.
    if (farthest < 0 || farthest >= object->points->count) return true;
    return VEC2D_lengthSquared(pointAt(object, index)) >
           VEC2D_lengthSquared(pointAt(object, farthest));
}

// Recomputes the index from scratch. Because best starts at 0 and the test is strict, a point of
// length 0 is not chosen, an empty list gives -1, and of equally long points the one with the
// highest index wins.
OBJ2D *OBJ2D_findFarthest(OBJ2D *object) {
    if (!hasPoints(object)) { report(); return nullptr; }
    int32_t best = 0, farthest = -1;
    for (int32_t i = object->points->count - 1; i >= 0; --i) {
        const int32_t length = VEC2D_lengthSquared(pointAt(object, i));
        if (length > best) { best = length; farthest = i; }
    }
    object->farthest = farthest;
    return object;
}

namespace {
// An unsigned number of two 64-bit halves: the squared distances below need
// 65 bits, and 32-bit machines have no 128-bit integers.
struct Wide {
    uint64_t high, low;
};

bool less(Wide a, Wide b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
// A low sum that wrapped is smaller than either operand, which gives the carry: 2^64 - 1 plus 1
// leaves low 0, and 0 < 2^64 - 1 adds 1 to high.
Wide add(Wide a, Wide b) { return {a.high + b.high + (a.low + b.low < a.low ? 1 : 0), a.low + b.low}; }
// Needs a >= b; a smaller low half borrows 1 from high.
Wide sub(Wide a, Wide b) { return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low}; }

// a * b, exact, from four 32-bit products.
Wide mul(uint64_t a, uint64_t b) {
    // Schoolbook multiplication in 32-bit digits. middle adds three values below 2^32, so it
    // cannot overflow, and its upper half carries into high. For a = b = 2^32 + 1 all four
    // products are 1, middle is 2, and the result is high 1, low 2^33 + 1.
    const uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32, bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow, highLow = aHigh * bLow, lowHigh = aLow * bHigh;
    const uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFF) + (lowHigh & 0xFFFFFFFF);
    return {aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

// a * b >= c, for a and b below 2^127: a product of 128 bits or more
// exceeds any c.
bool productAtLeast(Wide a, Wide b, Wide c) {
    if (a.high != 0 && b.high != 0) return true;
    // At most one operand has a high half here, so small.high is 0 and two partial products are
    // enough.
    const Wide big = a.high != 0 ? a : b, small = a.high != 0 ? b : a;
    Wide product = mul(big.low, small.low);
    const Wide carried = mul(big.high, small.low);  // times 2^64
    // A nonzero high half, already shifted by 64 bits, means 2^128 or more; so does a wrapped sum
    // just below.
    if (carried.high != 0) return true;
    const uint64_t high = product.high + carried.low;
    if (high < product.high) return true;
    product.high = high;
    return !less(product, c);
}

// Squared distance of two points, exact: at most 2^65.
Wide distanceSquared(const VEC2D &p, const VEC2D &q) {
    // Widened before subtracting: coordinates at opposite ends of the 32-bit range differ by 2^32
    // - 1. One square of that fits 64 bits, but the sum of two does not, hence the Wide result.
    const int64_t dx = static_cast<int64_t>(p.x) - q.x, dy = static_cast<int64_t>(p.y) - q.y;
    const uint64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    return add(mul(ax, ax), mul(ay, ay));
}

// Null when farthest is unset or outside the list, so an object without segments has no farthest
// point. The result points into the object and is not a copy.
const VEC2D *farthestPoint(const OBJ2D *object) {
    if (!hasPoints(object) || !object->position) return nullptr;
    const int32_t index = object->farthest;
    if (index < 0 || index >= object->points->count) return nullptr;
    return pointAt(object, index);
}
}  // namespace

// Cheap test made before comparing segments. Each object's squared radius is the squared distance
// from its position to its farthest point, and c is the squared distance between the positions.
// True is only a maybe: squared radii 9 and 16 with c = 100 give 9 + 16 + 144 = 169 >= 100,
// although the radii 3 and 4 do not span the distance 10. Without a farthest point on both sides
// the answer is false.
bool OBJ2D_mayTouch(const OBJ2D *a, const OBJ2D *b) {
    const VEC2D *pa = farthestPoint(a), *pb = farthestPoint(b);
    if (!pa || !pb) { report(); return false; }
    // a + b + a*b >= c, evaluated without overflow: the product can need 130 bits.
    const Wide ra = distanceSquared(*pa, *a->position);
    const Wide rb = distanceSquared(*pb, *b->position);
    const Wide c = distanceSquared(*a->position, *b->position);
    const Wide sum = add(ra, rb);
    // Settles the case without the product, and ensures c > sum below, as sub requires.
    if (!less(sum, c)) return true;
    return productAtLeast(ra, rb, sub(c, sum));
}

// Tries every pair of segments until SEG2D_boxesOverlap accepts one, so the work grows with the
// product of the two counts. The segments are passed as stored, without the objects' scale or
// angle.
bool OBJ2D_overlaps(const OBJ2D *a, const OBJ2D *b) {
    if (!hasPoints(a) || !hasPoints(b) || !hasSegments(a) || !hasSegments(b) ||
        a->points->count == 0 || b->points->count == 0) {
        report();
        return false;
    }
    if (!OBJ2D_mayTouch(a, b)) return false;
    for (int32_t i = 0; i < a->segments->count; ++i)
        for (int32_t j = 0; j < b->segments->count; ++j)
            if (SEG2D_boxesOverlap(segmentAt(a, i), segmentAt(b, j))) return true;
    return false;
}

// Overwrites the destination's existing points in place and adds none, so both objects must have
// equally many. The destination's segments share those points and therefore follow. Equal counts
// also keep the copied farthest index in range.
OBJ2D *OBJ2D_copyInto(const OBJ2D *source, OBJ2D *destination) {
    if (!hasPoints(source) || !hasPoints(destination) || !source->position || !source->size ||
        !source->scale || !destination->position || !destination->size || !destination->scale ||
        source->points->count != destination->points->count) {
        report();
        return nullptr;
    }
    for (int32_t i = 0; i < source->points->count; ++i) {
        const VEC2D *from = pointAt(source, i);
        VEC2D *to = pointAt(destination, i);
        if (from && to) *to = *from;
    }
    *destination->position = *source->position;
    *destination->size = *source->size;
    *destination->scale = *source->scale;
    destination->angle = source->angle;
    destination->color = source->color;
    // The texts are copied as pointers, so source and destination name the same memory afterwards;
    // OBJ2D_delete on one of them leaves the texts to the other.
    destination->name = source->name;
    destination->version = source->version;
    destination->author = source->author;
    destination->reserved = source->reserved;
    destination->type = source->type;
    destination->farthest = source->farthest;
    return destination;
}

// First builds as many new segments as the source has, only to get the points, then lets
// OBJ2D_copyInto fill them. A source whose points are not exactly two per segment fails the count
// check there, and the copy is dropped.
OBJ2D *OBJ2D_clone(const OBJ2D *object) {
    if (!hasSegments(object)) { report(); return nullptr; }
    OBJ2D *copy = OBJ2D_new();
    if (!copy) return nullptr;
    for (int32_t i = 0; i < object->segments->count; ++i) {
        SEG2D *segment = SEG2D_new();
        const int32_t before = copy->segments->count;
        if (segment) OBJ2D_addSegment(copy, segment);
        // The count tells whether the segment was taken; the result of OBJ2D_addSegment is also
        // null for a segment that merely set no new farthest point.
        if (!segment || copy->segments->count == before) {
            if (segment) SEG2D_delete(&segment);
            OBJ2D_delete(&copy);
            report();
            return nullptr;
        }
    }
    if (!OBJ2D_copyInto(object, copy)) { OBJ2D_delete(&copy); return nullptr; }
    return copy;
}

// Leaves the stored points untouched and works on local coordinates. Scaling comes before rotation
// and the move comes last, so position is not itself scaled or turned: at angle 0, point (2, 1)
// with scale (3, 2) and position (10, 20) lands on (16, 22). Segments are drawn last to first.
bool OBJ2D_draw(const OBJ2D *object, IMG *image) {
    if (!hasSegments(object) || !object->scale || !object->position || !image) {
        report();
        return false;
    }
    // The segment steps (scale, rotate, translate, draw) inlined on a stack copy.
    const int32_t sx = object->scale->x, sy = object->scale->y;
    const int32_t px = object->position->x, py = object->position->y;
    const int32_t angle = object->angle;
    SEG2D *const *segments = reinterpret_cast<SEG2D *const *>(object->segments->items);
    for (int32_t i = object->segments->count - 1; i >= 0; --i) {
        const SEG2D *segment = segments[i];
        if (!segment || !segment->start || !segment->end) continue;
        int32_t x1 = wrapMul(segment->start->x, sx), y1 = wrapMul(segment->start->y, sy);
        int32_t x2 = wrapMul(segment->end->x, sx), y2 = wrapMul(segment->end->y, sy);
        if (angle != 0) {
            vec2d_detail::rotate(x1, y1, angle);
            vec2d_detail::rotate(x2, y2, angle);
        }
        // The whole line takes the colour of its start point; the end point's colour is not used
        // here.
        IMG_drawLine(image, wrapAdd(x1, px), wrapAdd(y1, py), wrapAdd(x2, px), wrapAdd(y2, py),
                     segment->start->color);
    }
    return true;
}

// Passes the segments on as stored, ignoring the object's scale, angle and position.
bool OBJ2D_drawRaw(const OBJ2D *object, IMG *image) {
    if (!hasSegments(object) || !image) { report(); return false; }
    for (int32_t i = object->segments->count - 1; i >= 0; --i) SEG2D_draw(segmentAt(object, i), image);
    return true;
}

bool OBJ2D_plotPoints(const OBJ2D *object, IMG *image) {
    if (!hasPoints(object) || !image) { report(); return false; }
    for (int32_t i = object->points->count - 1; i >= 0; --i) VEC2D_plot(pointAt(object, i), image);
    return true;
}

bool OBJ2D_plotPointsTransformed(const OBJ2D *object, IMG *image) {
    if (!hasPoints(object) || !object->scale || !object->position || !image) {
        report();
        return false;
    }
    for (int32_t i = object->points->count - 1; i >= 0; --i) {
        const VEC2D *stored = pointAt(object, i);
        if (!stored) continue;
        // Transforms a copy, so that drawing the same object again starts from the same stored
        // points.
        VEC2D point = *stored;
        VEC2D_scaleBy(&point, object->scale);
        VEC2D_rotate(&point, object->angle);
        VEC2D_addTo(object->position, &point);
        VEC2D_plot(&point, image);
    }
    return true;
}

// Changes the stored points and keeps position as it is, so a second call moves them again.
OBJ2D *OBJ2D_translate(OBJ2D *object) {
    if (!hasSegments(object) || !object->position) { report(); return nullptr; }
    for (int32_t i = object->segments->count - 1; i >= 0; --i)
        SEG2D_translate(segmentAt(object, i), object->position);
    return object;
}

// Makes the placement permanent in the points. Scale, angle and position keep their values, so
// OBJ2D_draw afterwards applies them once more; OBJ2D_drawRaw draws the result as it now stands.
OBJ2D *OBJ2D_applyTransform(OBJ2D *object) {
    if (!hasPoints(object) || !object->scale || !object->position) { report(); return nullptr; }
    for (int32_t i = object->points->count - 1; i >= 0; --i) {
        VEC2D *point = pointAt(object, i);
        VEC2D_scaleBy(point, object->scale);
        VEC2D_rotate(point, object->angle);
        VEC2D_addTo(object->position, point);
    }
    return object;
}

OBJ2D *OBJ2D_multiply(OBJ2D *object, int32_t k) {
    if (!hasPoints(object)) { report(); return nullptr; }
    for (int32_t i = object->points->count - 1; i >= 0; --i) VEC2D_multiply(pointAt(object, i), k);
    return object;
}

OBJ2D *OBJ2D_divide(OBJ2D *object, int32_t k) {
    // Zero is refused before any point is touched, so a refused call changes nothing.
    if (!hasPoints(object) || k == 0) { report(); return nullptr; }
    for (int32_t i = object->points->count - 1; i >= 0; --i) VEC2D_divide(pointAt(object, i), k);
    return object;
}

// The drawing code reads the colours of the points, not the object's own, so both are set.
OBJ2D *OBJ2D_setColor(OBJ2D *object, uint32_t color) {
    if (!hasPoints(object)) { report(); return nullptr; }
    object->color = color;
    for (int32_t i = object->points->count - 1; i >= 0; --i) {
        VEC2D *point = pointAt(object, i);
        if (point) point->color = color;
    }
    return object;
}

// ---- the text reader ----

namespace {
enum ByteClass : uint8_t { kEnd, kSeparator, kMark, kWord };

constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> table{};
    // Starts at 1 because entry 0, left zeroed, is already kEnd: the NUL that stops the reader.
    for (int b = 1; b < 256; ++b) {
        const bool word = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        const bool separator = b <= 32 || b >= 127 || b == ',' || b == ';';
        table[b] = word ? kWord : separator ? kSeparator : kMark;
    }
    return table;
}();

constexpr int32_t kTokenMax = 255;  // longer words are cut; the rest starts the next token

// The unsigned parameter keeps bytes from 128 up inside the table; as a negative char they would
// index before it.
ByteClass classOf(unsigned char byte) { return static_cast<ByteClass>(kByteClass[byte]); }

int32_t hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Stops at the first character that is not a hex digit; none at all gives 0. The unsigned sum
// wraps, so of more than eight digits the last eight count. "1F" gives 1 * 16 + 15 = 31.
int32_t hexValue(const char *digits) {
    uint32_t value = 0;
    for (int32_t d; (d = hexDigit(*digits)) >= 0; ++digits) value = value * 16 + static_cast<uint32_t>(d);
    return static_cast<int32_t>(value);
}

// Stops at the first non-digit, so "37pt" gives 37. Adding up unsigned makes large numbers wrap
// instead of overflowing: "4294967295" becomes -1.
int32_t decimalValue(const char *digits) {
    uint32_t value = 0;
    for (; *digits >= '0' && *digits <= '9'; ++digits) value = value * 10 + static_cast<uint32_t>(*digits - '0');
    return static_cast<int32_t>(value);
}

// Folds only the word, so the keyword must be given in lower case. Both must end together: "names"
// does not match "name".
bool equalsIgnoringCase(const char *word, const char *keyword) {
    for (; *word && *keyword; ++word, ++keyword) {
        char c = *word;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *keyword) return false;
    }
    return *word == *keyword;
}

// State kept from token to token. Closing a block resets only open, so the current colour, a
// pending minus and a half-read segment carry over into the next block.
struct Reader {
    const unsigned char *at;
    char token[kTokenMax + 1];
    LIST *objects;
    OBJ2D *open;             // the block being read, or null
    bool minus;              // negate the next decimal number
    bool colorArmed;         // the next hexadecimal number is a colour
    uint32_t color;          // current colour, given to each point as its y is read
    bool inSegment;
    int32_t filled;          // numbers stored of the segment in progress, 0..3
    int32_t coords[4];       // start x, start y, end x, end y
    uint32_t colors[2];      // start and end colours
    bool tooMany;            // a block was closed beyond OBJ2D_maxEntries
};

// Reads a word from the current byte: every byte up to a separator or the
// NUL, at most kTokenMax of them.
void readWord(Reader &r) {
    int32_t length = 0;
    while (length < kTokenMax && classOf(*r.at) != kSeparator && classOf(*r.at) != kEnd)
        r.token[length++] = static_cast<char>(*r.at++);
    r.token[length] = '\0';
}

// Skips separators, then takes one mark or one word; false only at the NUL. Marks do not end a
// word: "12}" is a single token with value 12, so a closing brace needs a separator before it.
bool nextToken(Reader &r) {
    while (classOf(*r.at) == kSeparator) ++r.at;
    switch (classOf(*r.at)) {
    case kEnd: return false;
    case kMark:
        r.token[0] = static_cast<char>(*r.at++);
        r.token[1] = '\0';
        return true;
    default:
        readWord(r);
        return true;
    }
}

// The rest of the line, up to but not including its newline, as a new text.
char *readLine(Reader &r) {
    // The newline stays unread and is skipped later as a separator. A carriage return before it
    // becomes part of the text.
    const unsigned char *begin = r.at;
    while (*r.at && *r.at != '\n') ++r.at;
    const size_t length = static_cast<size_t>(r.at - begin);
    char *line = static_cast<char *>(std::malloc(length + 1));
    if (line) {
        std::memcpy(line, begin, length);
        line[length] = '\0';
    }
    return line;
}

// Stores a line for the open block; outside a block the line is read and dropped.
void keepLine(Reader &r, char *OBJ2D::*field) {
    // Read before the check, so the line is passed over even when no block is open and its words
    // are not taken for commands.
    char *line = readLine(r);
    if (!r.open) { std::free(line); return; }
    std::free(r.open->*field);
    r.open->*field = line;
}

void finishSegment(Reader &r) {
    // Cleared before anything can fail, so the next segment starts from an empty state whatever
    // becomes of this one.
    r.inSegment = false;
    r.filled = 0;
    if (!r.open) { report(); return; }  // completed outside any block: dropped
    SEG2D *segment = SEG2D_new();
    if (!segment) return;
    *segment->start = VEC2D{r.coords[0], r.coords[1], r.colors[0]};
    *segment->end = VEC2D{r.coords[2], r.coords[3], r.colors[1]};
    const int32_t before = r.open->segments->count;
    OBJ2D_addSegment(r.open, segment);
    // An unchanged count means the object did not take the segment, so it is still owned here.
    if (r.open->segments->count == before) SEG2D_delete(&segment);
}

// Takes the numbers of a segment in turn: "s 1 2 3 4" fills coords[0] to coords[3], and the 4
// completes it. Outside a segment a number is dropped, but it still uses up a pending minus.
// filled never passes 3, which keeps the index inside coords.
void decimalNumber(Reader &r, int32_t value) {
    if (r.minus) {
        value = wrapNeg(value);
        r.minus = false;
    }
    if (!r.inSegment) return;
    r.coords[r.filled] = value;
    if (r.filled == 1) r.colors[0] = r.color;
    if (r.filled == 3) {
        r.colors[1] = r.color;
        finishSegment(r);
        return;
    }
    ++r.filled;
}

// Each colour word admits one hex number; further ones are ignored until the next such word.
void hexNumber(Reader &r, int32_t value) {
    if (!r.colorArmed) return;
    r.color = static_cast<uint32_t>(value);
    r.colorArmed = false;
}

void deleteWithTexts(OBJ2D *object) {
    // Must come first: OBJ2D_delete releases the record that holds the text pointers.
    freeTexts(object);
    OBJ2D_delete(&object);
}

// On success the list owns the object. A closing brace with no open block hands null to LIST_push.
// Reaching the limit sets tooMany, which ends the loop in OBJ2D_parse and discards the whole list.
void closeBlock(Reader &r) {
    if (r.objects->count >= OBJ2D_maxEntries) {
        r.tooMany = true;
        if (r.open) deleteWithTexts(r.open);
    } else if (!LIST_push(r.objects, r.open)) {
        if (r.open) deleteWithTexts(r.open);
    }
    r.open = nullptr;
}

// Marks are handled first, then the four whole-word keywords, and last the words judged by their
// first character alone.
void actOn(Reader &r) {
    const char *t = r.token;
    switch (t[0]) {
    case '#':
        while (*r.at && *r.at != '\n') ++r.at;
        return;
    case '{':
        // An opening brace inside an open block is ignored, so blocks do not nest.
        if (!r.open) r.open = OBJ2D_new();
        return;
    case '}':
        closeBlock(r);
        return;
    case '-':
        r.minus = true;
        return;
    case '$':
        // The digits must follow the mark directly. "$ FF" counts as the number 0, and FF is then
        // read as a word of its own.
        if (classOf(*r.at) == kWord) {
            readWord(r);
            hexNumber(r, hexValue(r.token));
        } else {
            hexNumber(r, 0);
        }
        return;
    default:
        break;
    }
    // Skips only blanks and line ends, unlike the other three keywords, so a name may itself begin
    // with a comma or a semicolon.
    if (equalsIgnoringCase(t, "name")) {
        while (*r.at == ' ' || *r.at == '\t' || *r.at == '\r' || *r.at == '\n') ++r.at;
        keepLine(r, &OBJ2D::name);
        return;
    }
    if (equalsIgnoringCase(t, "version") || equalsIgnoringCase(t, "author") ||
        equalsIgnoringCase(t, "type")) {
        // The word is already known to be one of three, so its first letter is enough to pick the
        // field.
        char *OBJ2D::*field = t[0] == 'v' || t[0] == 'V'   ? &OBJ2D::version
                              : t[0] == 'a' || t[0] == 'A' ? &OBJ2D::author
                                                           : &OBJ2D::type;
        while (classOf(*r.at) == kSeparator) ++r.at;
        keepLine(r, field);
        return;
    }
    switch (t[0]) {
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
        decimalNumber(r, decimalValue(t));
        return;
    // "xFF" and "hFF" both give 255, whereas "0xFF" begins with a digit and is taken as the
    // decimal number 0.
    case 'x': case 'X': case 'h': case 'H':
        hexNumber(r, hexValue(t + 1));
        return;
    case 'c': case 'C':
        r.colorArmed = true;
        return;
    case 's': case 'S':
        // A further s word within an unfinished segment does not discard the numbers read so far.
        if (!r.inSegment) {
            r.inSegment = true;
            r.filled = 0;
        }
        return;
    default:
        return;  // '"', '=' and every other word or mark
    }
}
}  // namespace

// Feeds the tokens to actOn one at a time; both advance the same position r.at. "{ s 1 2 3 4 }"
// yields a list of one object with the segment (1, 2) to (3, 4), and an empty text yields an empty
// list.
LIST *OBJ2D_parse(const char *text) {
    if (!text) { report(); return nullptr; }
    Reader r{};
    r.at = reinterpret_cast<const unsigned char *>(text);
    r.objects = LIST_new();
    if (!r.objects) { report(); return nullptr; }
    while (!r.tooMany && nextToken(r)) actOn(r);
    if (r.open) deleteWithTexts(r.open);  // a block still open at the end is dropped
    if (r.tooMany) {
        OBJ2D_deleteList(&r.objects);
        report();
    }
    return r.objects;
}

// Frees the texts along with the objects, so a text still needed must be duplicated first; the
// pointers held by an OBJ2D_clone copy end here too.
void OBJ2D_deleteList(LIST **objects) {
    if (!objects || !*objects) { report(); return; }
    for (int32_t i = (*objects)->count - 1; i >= 0; --i) {
        OBJ2D *object = static_cast<OBJ2D *>((*objects)->items[i]);
        if (object) deleteWithTexts(object);
    }
    LIST_delete(objects);
}
