// iconpng.cpp -- writes the program's icon (demo/icon.h) as a PNG file, the
// picture the installed desktop entry names: the logo, or with SIDE the small
// icon of that many pixels square.
//
//   iconpng OUT.png [SIDE]
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "demo/icon.h"
#include "image/img.h"

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: iconpng OUT.png [SIDE]\n", stderr);
        return 2;
    }
    IMG *icon = argc == 3 ? ICON_newSmall(std::atoi(argv[2])) : ICON_new();
    if (!icon) {
        std::fputs("iconpng: no icon: the font or logo does not decode, or SIDE is not 8 to 128\n", stderr);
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
