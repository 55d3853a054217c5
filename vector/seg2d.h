// seg2d.h -- line segment owning its two end points; drawn with the image
// library's line in the colour of its start point.
#pragma once
#include <cstdint>

struct IMG;
struct VEC2D;

struct SEG2D {
    VEC2D *start;  // owned; its colour is the segment's colour
    VEC2D *end;    // owned; its colour is carried but not drawn
};

SEG2D *SEG2D_new();                     // (0, 0)-(1, 1), both white; null when memory runs out
void   SEG2D_delete(SEG2D **segment);   // deletes both points and the record, nulls *segment
void   SEG2D_deleteRecord(SEG2D **segment);  // not called by the show; frees the record only: the points live on elsewhere
SEG2D *SEG2D_clone(const SEG2D *segment);  // not called by the show
// Copies the points' coordinates and colours, never the references.
SEG2D *SEG2D_copyInto(const SEG2D *source, SEG2D *destination);  // not called by the show
bool   SEG2D_equals(const SEG2D *a, const SEG2D *b);  // not called by the show

// Transforms return the segment, 0 on a bad argument.
SEG2D *SEG2D_rotate(SEG2D *segment, int32_t angle);  // not called by the show
SEG2D *SEG2D_translate(SEG2D *segment, const VEC2D *offset);
SEG2D *SEG2D_scaleBy(SEG2D *segment, const VEC2D *factor);  // not called by the show
SEG2D *SEG2D_multiply(SEG2D *segment, int32_t k);  // not called by the show

bool   SEG2D_draw(const SEG2D *segment, IMG *image);      // not called by the show; both end pixels drawn, clipped per pixel
bool   SEG2D_drawEnds(const SEG2D *segment, IMG *image);  // not called by the show; each point in its own colour
// Draws a copy rotated by angle and then moved by offset; the segment is unchanged.
bool   SEG2D_drawTransformed(const SEG2D *segment, int32_t angle, const VEC2D *offset, IMG *image);  // not called by the show

// Bounding boxes touch or overlap on both axes (closed ranges).
bool   SEG2D_boxesOverlap(const SEG2D *a, const SEG2D *b);  // not called by the show
// The x ranges and the y ranges of the two segments overlap (closed ranges);
// decides between collinear segments in SEG2D_intersects.
bool   SEG2D_rangesOverlap(const SEG2D *a, const SEG2D *b);  // not called by the show
// Crossing test on 1/256 fixed-point slopes and intercepts (a vertical
// segment counts as one unit wide).
bool   SEG2D_intersects(const SEG2D *a, const SEG2D *b);  // not called by the show
