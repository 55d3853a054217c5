// image_fixture.h -- small helpers shared by the vector tests.
#pragma once
#include <cstdint>
#include <memory>

#include "image/img.h"

// Lets a unique_ptr own an IMG, so an image made by makeImage is deleted when its holder leaves
// scope. pixel reads through the library's getter, while countSet scans the buffer directly for
// nonzero pixels.
struct ImageDeleter {
    void operator()(IMG *image) const { IMG_delete(&image); }
};
using Image = std::unique_ptr<IMG, ImageDeleter>;

inline Image makeImage(int32_t width, int32_t height, uint32_t fill = 0) {
    IMG *image = IMG_new();
    IMG_setSize(image, width, height);
    IMG_clear(image, fill);
    return Image(image);
}

inline uint32_t pixel(const Image &image, int32_t x, int32_t y) { return IMG_getPixel(image.get(), x, y); }

inline int32_t countSet(const Image &image) {
    int32_t set = 0;
    for (int32_t i = 0; i < image->width * image->height; ++i) set += image->pixels[i] != 0;
    return set;
}
