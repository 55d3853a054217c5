// test_image.h -- an IMG of a given size, filled with one colour, owned for
// the length of a test.
#pragma once
#include <cstdint>
#include <vector>

#include "image/img.h"

struct Image {
    IMG *img;
    Image(int32_t w, int32_t h, uint32_t fill = 0) : img(IMG_new()) {
        IMG_setSize(img, w, h);
        IMG_clear(img, fill);
    }
    ~Image() { IMG_delete(&img); }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    uint32_t at(int32_t x, int32_t y) const { return img->pixels[y * img->width + x]; }
    std::vector<uint32_t> all() const { return {img->pixels, img->pixels + img->width * img->height}; }
};
