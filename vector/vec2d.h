// vec2d.h -- integer 2D point carrying its own colour; also used as a plain
// offset, per-axis scale factor or cell size (colour ignored then).
#pragma once
#include <cstdint>

#include "core/sine.h"
#include "core/wrap.h"

struct IMG;

struct VEC2D {
    int32_t  x;      // pixels, or object units before scaling
    int32_t  y;      // grows downwards on images
    uint32_t color;  // 0x00RRGGBB used when the point (or a segment starting at it) is drawn
};

VEC2D  *VEC2D_new();                            // not called by the show; (0, 0), white; null when memory runs out
void    VEC2D_delete(VEC2D **vector);           // not called by the show; frees, then sets *vector to null
VEC2D  *VEC2D_clone(const VEC2D *vector);       // not called by the show; new vector with the same fields; null for a null source
VEC2D  *VEC2D_copyInto(const VEC2D *source, VEC2D *destination);  // not called by the show; destination; 0 on a bad argument
bool    VEC2D_equals(const VEC2D *a, const VEC2D *b);             // not called by the show; x, y and colour equal

// Arithmetic wraps at 32 bits; results return the changed vector, 0 on a bad argument.
VEC2D  *VEC2D_addTo(const VEC2D *v, VEC2D *w);       // w += v (colours untouched)
VEC2D  *VEC2D_subtract(VEC2D *v, const VEC2D *w);    // not called by the show; v -= w
VEC2D  *VEC2D_negate(VEC2D *vector);  // not called by the show
VEC2D  *VEC2D_scaleBy(VEC2D *v, const VEC2D *f);     // not called by the show; component-wise product
VEC2D  *VEC2D_multiply(VEC2D *vector, int32_t k);  // not called by the show
VEC2D  *VEC2D_divide(VEC2D *vector, int32_t k);      // not called by the show; truncates towards zero; k 0 is refused

// Rotation about the origin by angle/1024 of a turn with 15-bit fixed-point
// sine products, floored: (10, 0) by 256 gives (0, 9). Angle 0 is a no-op.
VEC2D  *VEC2D_rotate(VEC2D *vector, int32_t angle);  // not called by the show

int32_t VEC2D_lengthSquared(const VEC2D *vector);    // x*x + y*y in 32 bits; -1 for null
int32_t VEC2D_compareX(const VEC2D *a, const VEC2D *b);  // not called by the show; a.x - b.x; 0 on a bad argument
int32_t VEC2D_compareY(const VEC2D *a, const VEC2D *b);  // not called by the show; a.y - b.y; 0 on a bad argument

bool    VEC2D_plot(const VEC2D *vector, IMG *image);     // not called by the show; one pixel in the vector's colour
// Plots the vector rotated by angle and then moved by offset; the vector is unchanged.
bool    VEC2D_plotRotated(const VEC2D *vector, int32_t angle, const VEC2D *offset, IMG *image);  // not called by the show

namespace vec2d_detail {
// The rotation rule on raw coordinates, shared with the object's drawing loop.
// Products and sums wrap at 32 bits, as the rule's arithmetic states; the
// show's coordinates stay far below where that could happen.
inline void rotate(int32_t &x, int32_t &y, int32_t angle) {
    const int32_t s = SINE_table[angle & SINE_mask];
    const int32_t k = SINE_table[wrapAdd(angle, 256) & SINE_mask];
    const int32_t ox = x, oy = y;
    x = wrapSub(wrapMul(k, ox), wrapMul(s, oy)) >> 15;
    y = wrapAdd(wrapMul(s, ox), wrapMul(k, oy)) >> 15;
}
}  // namespace vec2d_detail
