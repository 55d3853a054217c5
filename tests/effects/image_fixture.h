// image_fixture.h -- small image helpers shared by the effects tests.
#pragma once
#include <cstdint>
#include <cstring>

#include "image/img.h"

// A new image of the given size with every pixel set to fill; the caller
// deletes it with IMG_delete.
inline IMG *makeImage(int32_t width, int32_t height, uint32_t fill = 0) {
    IMG *image = IMG_new();
    IMG_setSize(image, width, height);
    IMG_clear(image, fill);
    return image;
}

inline bool samePixels(const IMG *a, const IMG *b) {
    return a->width == b->width && a->height == b->height &&
           std::memcmp(a->pixels, b->pixels, sizeof(uint32_t) * a->width * a->height) == 0;
}
