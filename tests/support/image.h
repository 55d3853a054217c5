// image.h -- an image owned by a test: deleted when the test leaves its scope,
// after a failed assertion too, so a failing test leaks nothing. It stands
// wherever an IMG * does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/img.h"

class Image {
public:
    // width x height pixels, all fill. Null when the image cannot be made.
    Image(int32_t width, int32_t height, uint32_t fill = 0) : img_(IMG_new()) {
        if (img_ && !IMG_setSize(img_, width, height)) IMG_delete(&img_);
        if (img_) IMG_clear(img_, fill);
    }
    // Takes over an image made elsewhere (a decoder's result); null stays null.
    explicit Image(IMG *owned) : img_(owned) {}
    ~Image() {
        if (img_) IMG_delete(&img_);
    }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    operator IMG *() const { return img_; }
    IMG *operator->() const { return img_; }

    size_t count() const { return static_cast<size_t>(img_->width) * static_cast<size_t>(img_->height); }
    // Read straight from the buffer, not through the image's own getter; 0 outside.
    uint32_t at(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= img_->width || y >= img_->height) return 0;
        return img_->pixels[static_cast<size_t>(y) * static_cast<size_t>(img_->width) + static_cast<size_t>(x)];
    }
    std::vector<uint32_t> all() const { return {img_->pixels, img_->pixels + count()}; }
    int32_t countSet() const {
        int32_t set = 0;
        for (size_t i = 0; i < count(); ++i) set += img_->pixels[i] != 0;
        return set;
    }

private:
    IMG *img_;
};

// Same size and the same pixels; a bool, so a failure does not print every pixel.
inline bool samePixels(const IMG *a, const IMG *b) {
    return a->width == b->width && a->height == b->height &&
           std::memcmp(a->pixels, b->pixels, sizeof(uint32_t) * static_cast<size_t>(a->width) * a->height) == 0;
}
