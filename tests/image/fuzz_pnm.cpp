// Feeds arbitrary bytes to the bounded PNM decoder: it must never read past
// the buffer, and whatever it returns must be a consistent image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/img.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    IMG *image = IMG_decodePNM(data, size);
    if (image) {
        if (image->width <= 0 || image->height <= 0 || image->width > 16384 || image->height > 16384 ||
            !image->pixels)
            std::abort();
        // Touch the last pixel: the buffer must cover width * height.
        volatile uint32_t last = image->pixels[static_cast<size_t>(image->width) * image->height - 1];
        (void)last;
        IMG_delete(&image);
    }
    return 0;
}
