// vec2d.cpp -- coloured integer points: arithmetic, fixed-point rotation and plotting.
#include "vector/vec2d.h"

#include <cstdio>
#include <new>

#include "core/wrap.h"
#include "image/img.h"

namespace {
// Creates, changes and plots single coloured points. The arithmetic functions work in place and
// hand back the pointer they changed, so a null result means a refused argument, which report also
// prints to stdout. Plotting a rotated point goes through a stack copy and reuses the in-place
// functions on it.
constexpr bool kReport = true;  // diagnostics switch of this module: on
void report() { if (kReport) std::fputs("VEC2D error\n", stdout); }
}  // namespace

VEC2D *VEC2D_new() {
    VEC2D *vector = new (std::nothrow) VEC2D{0, 0, 0xFFFFFF};
    if (!vector) report();
    return vector;
}

// Nulling the caller's pointer turns a second call on it into a report instead of a double free;
// other copies of the pointer are left dangling.
void VEC2D_delete(VEC2D **vector) {
    if (!vector || !*vector) { report(); return; }
    delete *vector;
    *vector = nullptr;
}

VEC2D *VEC2D_clone(const VEC2D *vector) {
    if (!vector) { report(); return nullptr; }
    VEC2D *copy = new (std::nothrow) VEC2D{*vector};
    if (!copy) report();
    return copy;
}

VEC2D *VEC2D_copyInto(const VEC2D *source, VEC2D *destination) {
    if (!source || !destination) { report(); return nullptr; }
    *destination = *source;
    return destination;
}

bool VEC2D_equals(const VEC2D *a, const VEC2D *b) {
    if (!a || !b) { report(); return false; }
    return a->x == b->x && a->y == b->y && a->color == b->color;
}

// The changed vector is the second argument here, but the first in VEC2D_subtract and
// VEC2D_scaleBy.
VEC2D *VEC2D_addTo(const VEC2D *v, VEC2D *w) {
    if (!v || !w) { report(); return nullptr; }
    w->x = wrapAdd(w->x, v->x);
    w->y = wrapAdd(w->y, v->y);
    return w;
}

VEC2D *VEC2D_subtract(VEC2D *v, const VEC2D *w) {
    if (!v || !w) { report(); return nullptr; }
    v->x = wrapSub(v->x, w->x);
    v->y = wrapSub(v->y, w->y);
    return v;
}

VEC2D *VEC2D_negate(VEC2D *vector) {
    if (!vector) { report(); return nullptr; }
    vector->x = wrapNeg(vector->x);
    vector->y = wrapNeg(vector->y);
    return vector;
}

VEC2D *VEC2D_scaleBy(VEC2D *v, const VEC2D *f) {
    if (!v || !f) { report(); return nullptr; }
    v->x = wrapMul(v->x, f->x);
    v->y = wrapMul(v->y, f->y);
    return v;
}

VEC2D *VEC2D_multiply(VEC2D *vector, int32_t k) {
    if (!vector) { report(); return nullptr; }
    vector->x = wrapMul(vector->x, k);
    vector->y = wrapMul(vector->y, k);
    return vector;
}

namespace {
// Truncating division; the one quotient that does not fit (INT32_MIN / -1)
// wraps like the other 32-bit arithmetic of this module.
int32_t divideTruncating(int32_t value, int32_t k) {
    // Needs a nonzero k, which VEC2D_divide ensures. -7 / 2 gives -3, not -4.
    return k == -1 ? wrapNeg(value) : value / k;
}
}  // namespace

VEC2D *VEC2D_divide(VEC2D *vector, int32_t k) {
    if (!vector || k == 0) { report(); return nullptr; }
    vector->x = divideTruncating(vector->x, k);
    vector->y = divideTruncating(vector->y, k);
    return vector;
}

VEC2D *VEC2D_rotate(VEC2D *vector, int32_t angle) {
    if (!vector) { report(); return nullptr; }
    // Angle 0 must skip the table: its largest sine falls just short of one, so (10, 0) would come
    // out as (9, 0).
    if (angle != 0) vec2d_detail::rotate(vector->x, vector->y, angle);
    return vector;
}

// The sum wraps once it passes 2^31 - 1: (46341, 0) already gives a negative result. No real
// vector yields -1, as a sum of two squares never leaves remainder 3 modulo 4.
int32_t VEC2D_lengthSquared(const VEC2D *vector) {
    if (!vector) { report(); return -1; }
    return wrapAdd(wrapMul(vector->x, vector->x), wrapMul(vector->y, vector->y));
}

// The sign gives the order only while the difference fits in 32 bits; 3 against 5 gives -2.
int32_t VEC2D_compareX(const VEC2D *a, const VEC2D *b) {
    if (!a || !b) { report(); return 0; }
    return wrapSub(a->x, b->x);
}

int32_t VEC2D_compareY(const VEC2D *a, const VEC2D *b) {
    if (!a || !b) { report(); return 0; }
    return wrapSub(a->y, b->y);
}

bool VEC2D_plot(const VEC2D *vector, IMG *image) {
    if (!vector) { report(); return false; }
    IMG_setPixel(image, vector->x, vector->y, vector->color);
    return true;
}

bool VEC2D_plotRotated(const VEC2D *vector, int32_t angle, const VEC2D *offset, IMG *image) {
    if (!vector || !offset) { report(); return false; }
    VEC2D moved = *vector;
    // Rotate, then move: (10, 0) with angle 256 and offset (5, 5) becomes (0, 9), then (5, 14).
    VEC2D_rotate(&moved, angle);
    VEC2D_addTo(offset, &moved);
    IMG_setPixel(image, moved.x, moved.y, moved.color);
    return true;
}
