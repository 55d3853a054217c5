// iconpng.cpp -- writes the program's icon (demo/icon.h) as a PNG file, the
// picture the installed desktop entry names.
//
//   iconpng OUT.png
#include <png.h>

#include <cstdio>
#include <vector>

#include "demo/icon.h"
#include "image/img.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: iconpng OUT.png\n", stderr);
        return 2;
    }
    IMG *icon = ICON_new();
    if (!icon) {
        std::fputs("iconpng: the logo does not decode\n", stderr);
        return 1;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon->width);
    image.height = static_cast<png_uint_32>(icon->height);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb;
    for (int32_t i = 0; i < icon->width * icon->height; ++i) {
        const uint32_t p = icon->pixels[i];
        rgb.push_back(static_cast<png_byte>(p >> 16));
        rgb.push_back(static_cast<png_byte>(p >> 8));
        rgb.push_back(static_cast<png_byte>(p));
    }
    const bool written = png_image_write_to_file(&image, argv[1], 0, rgb.data(), 0, nullptr) != 0;
    IMG_delete(&icon);
    if (!written) {
        std::fprintf(stderr, "iconpng: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
