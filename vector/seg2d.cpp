// seg2d.cpp -- line segments over two owned points: transforms, drawing and overlap tests.
#include "vector/seg2d.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "core/wrap.h"
#include "image/img.h"
#include "vector/vec2d.h"

namespace {
// Works on segments whose two points are separate heap records. Functions that read the points
// first check them with complete, then leave the per-point arithmetic to the VEC2D functions,
// giving both ends the same treatment. The overlap tests share boxesMeet, and the crossing test
// turns each segment into a fixed-point line with lineOf, then checks the common x with withinX.
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("SEG2D error\n", stdout); }

bool complete(const SEG2D *segment) { return segment && segment->start && segment->end; }
}  // namespace

SEG2D *SEG2D_new() {
    SEG2D *segment = new (std::nothrow) SEG2D{};
    VEC2D *start = new (std::nothrow) VEC2D{0, 0, 0xFFFFFF};
    VEC2D *end = new (std::nothrow) VEC2D{1, 1, 0xFFFFFF};
    // All three allocations are tried before this one check; deleting a null pointer does nothing,
    // so whichever of them succeeded is released here.
    if (!segment || !start || !end) {
        delete segment;
        delete start;
        delete end;
        report();
        return nullptr;
    }
    segment->start = start;
    segment->end = end;
    return segment;
}

// The points must be heap records that no other segment still uses, since both are freed along
// with the record.
void SEG2D_delete(SEG2D **segment) {
    if (!segment || !*segment) { report(); return; }
    delete (*segment)->start;
    delete (*segment)->end;
    delete *segment;
    *segment = nullptr;
}

// Keep another pointer to both points before calling, or they can no longer be freed.
void SEG2D_deleteRecord(SEG2D **segment) {
    if (!segment || !*segment) { report(); return; }
    delete *segment;
    *segment = nullptr;
}

SEG2D *SEG2D_clone(const SEG2D *segment) {
    if (!complete(segment)) { report(); return nullptr; }
    SEG2D *copy = SEG2D_new();
    // SEG2D_new has already reported the failure.
    if (!copy) return nullptr;
    *copy->start = *segment->start;
    *copy->end = *segment->end;
    return copy;
}

SEG2D *SEG2D_copyInto(const SEG2D *source, SEG2D *destination) {
    if (!complete(source) || !complete(destination)) { report(); return nullptr; }
    *destination->start = *source->start;
    *destination->end = *source->end;
    return destination;
}

// Direction counts: a segment and the same one with its ends swapped compare unequal, unless both
// ends are equal.
bool SEG2D_equals(const SEG2D *a, const SEG2D *b) {
    if (!complete(a) || !complete(b)) { report(); return false; }
    return VEC2D_equals(a->start, b->start) && VEC2D_equals(a->end, b->end);
}

// Turns about the origin, not the segment's middle. Each end is rounded on its own, so repeated
// small turns let the shape drift.
SEG2D *SEG2D_rotate(SEG2D *segment, int32_t angle) {
    if (!complete(segment)) { report(); return nullptr; }
    VEC2D_rotate(segment->start, angle);
    VEC2D_rotate(segment->end, angle);
    return segment;
}

// The offset must not be the segment's own start: that point changes first, and the end would then
// move by the changed value.
SEG2D *SEG2D_translate(SEG2D *segment, const VEC2D *offset) {
    if (!complete(segment) || !offset) { report(); return nullptr; }
    VEC2D_addTo(offset, segment->start);
    VEC2D_addTo(offset, segment->end);
    return segment;
}

SEG2D *SEG2D_scaleBy(SEG2D *segment, const VEC2D *factor) {
    if (!complete(segment) || !factor) { report(); return nullptr; }
    VEC2D_scaleBy(segment->start, factor);
    VEC2D_scaleBy(segment->end, factor);
    return segment;
}

SEG2D *SEG2D_multiply(SEG2D *segment, int32_t k) {
    if (!complete(segment)) { report(); return nullptr; }
    VEC2D_multiply(segment->start, k);
    VEC2D_multiply(segment->end, k);
    return segment;
}

bool SEG2D_draw(const SEG2D *segment, IMG *image) {
    if (!complete(segment) || !image) { report(); return false; }
    IMG_drawLine(image, segment->start->x, segment->start->y, segment->end->x, segment->end->y,
                 segment->start->color);
    return true;
}

bool SEG2D_drawEnds(const SEG2D *segment, IMG *image) {
    if (!complete(segment) || !image) { report(); return false; }
    VEC2D_plot(segment->start, image);
    VEC2D_plot(segment->end, image);
    return true;
}

bool SEG2D_drawTransformed(const SEG2D *segment, int32_t angle, const VEC2D *offset, IMG *image) {
    if (!complete(segment) || !offset || !image) { report(); return false; }
    VEC2D start = *segment->start, end = *segment->end;
    // Borrows the two stack copies, so this record must never reach SEG2D_delete.
    SEG2D moved{&start, &end};
    // Rotation comes first; after the translation it would swing the offset around the origin too.
    SEG2D_rotate(&moved, angle);
    SEG2D_translate(&moved, offset);
    return SEG2D_draw(&moved, image);
}

namespace {
// Closed ranges [min(a0, a1), max(a0, a1)] and [min(b0, b1), max(b0, b1)] meet.
bool rangesMeet(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    // Touching counts: 0..3 and 3..5 meet because 3 >= 3, while 0..3 and 4..6 fail on 3 >= 4.
    return std::max(a0, a1) >= std::min(b0, b1) && std::max(b0, b1) >= std::min(a0, a1);
}

bool boxesMeet(const SEG2D *a, const SEG2D *b) {
    return rangesMeet(a->start->x, a->end->x, b->start->x, b->end->x) &&
           rangesMeet(a->start->y, a->end->y, b->start->y, b->end->y);
}

struct Line { int32_t slope, intercept; };  // both in 1/256 units

// Writes the segment as y * 256 = slope * x + intercept. For (0, 4)-(4, 0), dx is 4 and dy -4, so
// slope is -1024 / 4 = -256 and intercept 4 * 256 = 1024.
Line lineOf(const SEG2D *segment) {
    const VEC2D &s = *segment->start, &e = *segment->end;
    int32_t dx = wrapSub(e.x, s.x);
    // Keeps the division below defined for vertical segments and single points.
    if (dx == 0) dx = 1;
    const int32_t dy = wrapSub(e.y, s.y);
    // 64-bit quotient: only INT32_MIN / -1 differs, and it wraps instead of trapping.
    const int32_t slope = static_cast<int32_t>(static_cast<int64_t>(wrapMul(dy, 256)) / dx);
    return {slope, wrapSub(wrapMul(s.y, 256), wrapMul(slope, s.x))};
}

// Takes x in 64 bits because the quotient in SEG2D_intersects can be 2^31, one more than int32_t
// holds.
bool withinX(const SEG2D *segment, int64_t x) {
    const int64_t a = segment->start->x, b = segment->end->x;
    return x >= std::min(a, b) && x <= std::max(a, b);
}
}  // namespace

bool SEG2D_boxesOverlap(const SEG2D *a, const SEG2D *b) {
    if (!complete(a) || !complete(b)) { report(); return false; }
    return boxesMeet(a, b);
}

bool SEG2D_rangesOverlap(const SEG2D *a, const SEG2D *b) {
    if (!complete(a) || !complete(b)) { report(); return false; }
    return boxesMeet(a, b);
}

bool SEG2D_intersects(const SEG2D *a, const SEG2D *b) {
    if (!complete(a) || !complete(b)) { report(); return false; }
    const Line la = lineOf(a), lb = lineOf(b);
    // Equal slopes are settled here, which also keeps the divisor below from being zero. Parallel
    // lines with different intercepts never meet; on one shared line the boxes decide.
    if (la.slope == lb.slope) return la.intercept == lb.intercept && boxesMeet(a, b);
    // Equating both lines gives x, and the 1/256 scale cancels out. (0, 0)-(4, 4) has slope 256
    // and intercept 0, (0, 4)-(4, 0) has -256 and 1024, so x = 1024 / 512 = 2, inside both.
    // Fractions are cut towards zero.
    const int64_t x = static_cast<int64_t>(wrapSub(lb.intercept, la.intercept)) /
                      wrapSub(la.slope, lb.slope);
    return withinX(a, x) && withinX(b, x);
}
