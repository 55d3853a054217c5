// iconico.cpp -- writes the program's icons (demo/icon.h) as a Windows icon
// file, which the resource compiler puts into plovdemo.exe: Explorer shows it
// for the program and the window takes it for its title bar and task button.
// The logo doubled to 256 pixels (nearest, so each pixel stays a sharp 2 x 2
// block: Explorer's large views and high-DPI task bars take that one), the
// logo at its own size, and the small icons of 48, 32 and 16 pixels, as the
// Linux desktop gets them, in 32-bit pixels.
//
//   iconico OUT.ico
#include <cstdint>
#include <cstdio>
#include <vector>

#include "demo/icon.h"
#include "image/img.h"

namespace {

void put16(std::vector<uint8_t> *out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t> *out, uint32_t v) {
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

// One icon image: a bitmap header of twice the height (the colour rows, then
// the transparency mask's, all opaque), rows bottom first, blue first.
std::vector<uint8_t> image(const IMG *icon) {
    const int32_t side = icon->width;
    std::vector<uint8_t> out;
    put32(&out, 40);
    put32(&out, static_cast<uint32_t>(side));
    put32(&out, static_cast<uint32_t>(2 * side));
    put16(&out, 1);   // planes
    put16(&out, 32);  // bits per pixel
    for (int i = 0; i < 6; ++i) put32(&out, 0);  // no compression, sizes and colour counts left to the reader
    for (int32_t y = side - 1; y >= 0; --y)
        for (int32_t x = 0; x < side; ++x) {
            const uint32_t p = icon->pixels[y * side + x];
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
            out.push_back(0xFF);
        }
    const int32_t maskRow = (side + 31) / 32 * 4;
    out.insert(out.end(), static_cast<size_t>(maskRow * side), 0);
    return out;
}

// The icon with every pixel a 2 x 2 block; null when it does not decode.
IMG *doubled(IMG *icon) {
    IMG *big = icon ? IMG_new() : nullptr;
    if (big && IMG_setSize(big, 2 * icon->width, 2 * icon->height)) {
        for (int32_t y = 0; y < big->height; ++y)
            for (int32_t x = 0; x < big->width; ++x) IMG_setPixel(big, x, y, IMG_getPixel(icon, x / 2, y / 2));
    } else {
        IMG_delete(&big);
    }
    IMG_delete(&icon);
    return big;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: iconico OUT.ico\n", stderr);
        return 2;
    }
    std::vector<IMG *> icons = {doubled(ICON_new()), ICON_new(), ICON_newSmall(48), ICON_newSmall(32), ICON_newSmall(16)};
    std::vector<std::vector<uint8_t>> images;
    std::vector<int32_t> sides;
    bool ok = true;
    for (IMG *icon : icons) {
        ok = ok && icon && icon->width == icon->height && icon->width <= 256;
        if (ok) {
            images.push_back(image(icon));
            sides.push_back(icon->width);
        }
        IMG_delete(&icon);
    }
    if (!ok) {
        std::fputs("iconico: the logo or the font does not decode into square icons of at most 256 pixels\n", stderr);
        return 1;
    }

    std::vector<uint8_t> file;
    put16(&file, 0);  // reserved
    put16(&file, 1);  // an icon, not a cursor
    put16(&file, static_cast<uint32_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        file.push_back(static_cast<uint8_t>(sides[i] == 256 ? 0 : sides[i]));  // 0 stands for 256
        file.push_back(static_cast<uint8_t>(sides[i] == 256 ? 0 : sides[i]));
        file.push_back(0);  // no palette
        file.push_back(0);
        put16(&file, 1);
        put16(&file, 32);
        put32(&file, static_cast<uint32_t>(images[i].size()));
        put32(&file, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto &part : images) file.insert(file.end(), part.begin(), part.end());

    FILE *out = std::fopen(argv[1], "wb");
    const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (out && std::fclose(out) != 0) return 1;
    if (!written) {
        std::fprintf(stderr, "iconico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
