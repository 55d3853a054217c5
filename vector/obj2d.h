// obj2d.h -- a drawing made of line segments with its own position, scale and
// rotation, and the reader of the small text format such drawings are written in
// (one brace block per object; a line font is a list of them by character code).
#pragma once
#include <cstdint>

struct IMG;
struct LIST;
struct SEG2D;
struct VEC2D;

struct OBJ2D {
    char    *name;      // NUL-terminated texts from the reader, or null; shared by copies
    char    *version;
    char    *author;
    int32_t  reserved;  // copied by OBJ2D_copyInto, read by nothing
    char    *type;
    VEC2D   *position;  // owned; translation applied when drawing
    VEC2D   *size;      // owned; nominal size, carried and copied only
    VEC2D   *scale;     // owned; integer factors applied first; negative mirrors
    int32_t  angle;     // 1/1024 turns, applied after scaling
    uint32_t color;     // last colour given by OBJ2D_setColor
    int32_t  farthest;  // index into points of the point farthest from the origin; -1 unknown
    LIST    *points;    // VEC2D *: entries 2k and 2k + 1 are the very points of segment k
    LIST    *segments;  // SEG2D *, owned, in the order they were added
};

// Reads a NUL-terminated text into a new list of objects in block order; an
// entry is null where a block was closed that was never opened. Never fails on
// malformed text (unknown words are ignored, incomplete pieces dropped); null
// only for a null text, exhausted memory or a text of more than OBJ2D_maxEntries
// entries. Never reads past the NUL.
LIST  *OBJ2D_parse(const char *text);
// An empty block costs some 340 bytes against its two bytes of text, so a text
// from anywhere could ask for gigabytes; a line font needs 256 entries.
constexpr int32_t OBJ2D_maxEntries = 65536;
// Deletes a list the reader made: every object, with its texts, and the list.
// Objects that share those texts (OBJ2D_copyInto, OBJ2D_clone) must not outlive it.
void   OBJ2D_deleteList(LIST **objects);

OBJ2D *OBJ2D_new();                  // no segments, size (16, 16), scale (1, 1), farthest -1
// Deletes the vectors, the segments with their points and both lists, then the
// record, and nulls *object. The texts are shared references and are left alone.
void   OBJ2D_delete(OBJ2D **object);
// Makes a new object with as many segments as the source and copies it in.
OBJ2D *OBJ2D_clone(const OBJ2D *object);
// Point values, position, size, scale, angle, colour, the text references and
// farthest; refused unless both have the same number of points.
OBJ2D *OBJ2D_copyInto(const OBJ2D *source, OBJ2D *destination);

// Takes ownership of the segment and appends it and its two points. Returns the
// object when the new end point became the farthest, else 0 (also on error; a
// refused segment stays the caller's).
OBJ2D *OBJ2D_addSegment(OBJ2D *object, SEG2D *segment);
bool   OBJ2D_isFarther(const OBJ2D *object, int32_t index);
OBJ2D *OBJ2D_findFarthest(OBJ2D *object);   // not called by the show; sets farthest; -1 when every point is at the origin
// Pre-test for a collision: with a, b the squared reach of each object's farthest
// point from its position and c the squared distance of the positions, a + b + ab >= c.
bool   OBJ2D_mayTouch(const OBJ2D *a, const OBJ2D *b);  // not called by the show
bool   OBJ2D_overlaps(const OBJ2D *a, const OBJ2D *b);  // not called by the show; some pair of stored segment boxes meets

// Draws every segment, last first, scaled, rotated and moved; the stored
// geometry is untouched and nothing is allocated.
bool   OBJ2D_draw(const OBJ2D *object, IMG *image);
bool   OBJ2D_drawRaw(const OBJ2D *object, IMG *image);              // not called by the show; segments as stored
bool   OBJ2D_plotPoints(const OBJ2D *object, IMG *image);           // not called by the show; points as stored
bool   OBJ2D_plotPointsTransformed(const OBJ2D *object, IMG *image);  // not called by the show

// Changes of the stored geometry; each returns the object, 0 on a bad argument.
OBJ2D *OBJ2D_translate(OBJ2D *object);       // adds position to every point, for good
OBJ2D *OBJ2D_applyTransform(OBJ2D *object);  // not called by the show; bakes scale, angle and position in
OBJ2D *OBJ2D_multiply(OBJ2D *object, int32_t k);  // not called by the show
OBJ2D *OBJ2D_divide(OBJ2D *object, int32_t k);  // not called by the show; truncating; k 0 is refused
OBJ2D *OBJ2D_setColor(OBJ2D *object, uint32_t color);  // every point, so every segment
