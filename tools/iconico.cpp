// iconico.cpp -- writes the program's icon (demo/icon.h) as a Windows icon
// file, which the resource compiler puts into plovdemo.exe: Explorer shows it
// for the program and the window takes it for its title bar and task button.
// Three sizes of 32-bit pixels, each the logo's square averaged down.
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
std::vector<uint8_t> image(const IMG *icon, int32_t side) {
    const int32_t step = icon->width / side;
    std::vector<uint8_t> out;
    put32(&out, 40);
    put32(&out, static_cast<uint32_t>(side));
    put32(&out, static_cast<uint32_t>(2 * side));
    put16(&out, 1);   // planes
    put16(&out, 32);  // bits per pixel
    for (int i = 0; i < 6; ++i) put32(&out, 0);  // no compression, sizes and colour counts left to the reader
    for (int32_t y = side - 1; y >= 0; --y) {
        for (int32_t x = 0; x < side; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (int32_t dy = 0; dy < step; ++dy)
                for (int32_t dx = 0; dx < step; ++dx) {
                    const uint32_t p = icon->pixels[(y * step + dy) * icon->width + x * step + dx];
                    sum[0] += p & 0xFF;
                    sum[1] += (p >> 8) & 0xFF;
                    sum[2] += (p >> 16) & 0xFF;
                }
            const uint32_t n = static_cast<uint32_t>(step * step);
            for (uint32_t channel : sum) out.push_back(static_cast<uint8_t>((channel + n / 2) / n));
            out.push_back(0xFF);
        }
    }
    const int32_t maskRow = (side + 31) / 32 * 4;
    out.insert(out.end(), static_cast<size_t>(maskRow * side), 0);
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: iconico OUT.ico\n", stderr);
        return 2;
    }
    IMG *icon = ICON_new();
    if (!icon || icon->width != icon->height || icon->width % 16 != 0 || icon->width > 256) {
        std::fputs("iconico: the logo does not decode into a square icon of 16 to 256 pixels\n", stderr);
        IMG_delete(&icon);
        return 1;
    }
    const int32_t sides[] = {icon->width, 32, 16};
    std::vector<std::vector<uint8_t>> images;
    for (int32_t side : sides) images.push_back(image(icon, side));
    IMG_delete(&icon);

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
