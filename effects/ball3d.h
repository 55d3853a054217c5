// ball3d.h -- a lit sphere without per-pixel geometry: the front hemisphere is
// walked in 512 x 512 latitude and longitude steps of the sine table, each point
// projected straight onto the image and its colour brightened or darkened by
// the dot product of the point with a light vector.
#pragma once
#include <cstdint>

struct IMG;

struct BALL3D {
    int32_t  x, y;                  // centre in image pixels
    int32_t  z;                     // not used by drawing
    int32_t  width, height, depth;  // not used by drawing
    int32_t  radius;                // pixels
    uint32_t color;                 // base colour; only its three low bytes are read
    int32_t  reserved1;
    IMG     *target;                // drawn into; not owned
    int32_t  reserved2;
    int32_t  light[3];              // light vector x, y, z; about +-10 keeps the shade near a byte
};

// Centre, z, radius, colour and reserved1 from six RANDOM_next30 values in that
// order (each position and the radius modulo 256); width, height and depth 256.
BALL3D *BALL3D_new();
void    BALL3D_delete(BALL3D **ball);  // not called by the show
// 262144 pixel writes into target, whatever the radius; the last write to a
// pixel wins. False (nothing drawn) for a missing ball or target.
bool    BALL3D_draw(BALL3D *ball);
