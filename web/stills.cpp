// stills.cpp -- plovdemo-webstills: the page's pictures, written at build
// time. The favicon is the show's icon; the installed page's two icons are
// the same logo at 192 and 512 pixels, in the middle of a black square wide
// enough that a launcher's round mask leaves it whole; the preview that a
// shared link shows is a frame of the show recorded on the headless host,
// each show pixel a 2x2 block. The web build has no PNG library: the files
// are deflated here, with the fixed codes and runs only, which suits these
// pictures.
//   plovdemo-webstills FAVICON.png PREVIEW.png ICON192.png ICON512.png
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "demo/icon.h"
#include "demo/plovdemo.h"
#include "image/img.h"
#include "platform/bitmap.h"
#include "platform/headless.h"
#include "platform/winmain.h"

namespace {

// A main scene frame with the scroller, the dots and the bars all on screen.
constexpr int32_t kPreviewFrame = 420;
constexpr int32_t kPreviewScale = 2;

const char *previewPath = nullptr;

uint32_t crc32(const uint8_t *data, size_t bytes, uint32_t crc) {
    static uint32_t table[256];
    if (!table[1])
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    crc = ~crc;
    for (size_t i = 0; i < bytes; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putBig32(std::vector<uint8_t> *out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(std::vector<uint8_t> *file, const char *type, const std::vector<uint8_t> &data) {
    putBig32(file, static_cast<uint32_t>(data.size()));
    const size_t start = file->size();
    file->insert(file->end(), type, type + 4);
    file->insert(file->end(), data.begin(), data.end());
    putBig32(file, crc32(file->data() + start, file->size() - start, 0));
}

// Deflate with the fixed Huffman codes, each match a run that repeats the
// byte, the pixel or the row before: the pictures are mostly black and
// their show pixels come in blocks, and no library is at hand.
struct BitWriter {
    std::vector<uint8_t> *out;
    uint32_t bits = 0;
    int32_t  count = 0;
    void put(uint32_t value, int32_t width) {  // least significant bit first
        bits |= value << count;
        count += width;
        for (; count >= 8; count -= 8, bits >>= 8) out->push_back(static_cast<uint8_t>(bits));
    }
    void putCode(uint32_t code, int32_t width) {  // Huffman codes go most significant bit first
        uint32_t reversed = 0;
        for (int32_t i = 0; i < width; ++i) reversed |= ((code >> i) & 1) << (width - 1 - i);
        put(reversed, width);
    }
    void symbol(uint32_t value) {  // a literal/length symbol of the fixed code
        if (value < 144) putCode(0x30 + value, 8);
        else if (value < 256) putCode(0x190 + value - 144, 9);
        else if (value < 280) putCode(value - 256, 7);
        else putCode(0xC0 + value - 280, 8);
    }
    void flush() { if (count > 0) out->push_back(static_cast<uint8_t>(bits)); bits = 0; count = 0; }
};

constexpr uint16_t kLengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                      35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385,
                                        513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
                                        11, 11, 12, 12, 13, 13};

void deflateFixed(const std::vector<uint8_t> &raw, size_t rowBytes, std::vector<uint8_t> *out) {
    BitWriter writer{out};
    writer.put(1, 1);  // the last block
    writer.put(1, 2);  // fixed codes
    const size_t distances[3] = {1, 3, rowBytes};
    for (size_t at = 0; at < raw.size();) {
        size_t bestLength = 0, bestDistance = 0;
        for (size_t distance : distances) {
            if (distance > at || distance > 32768) continue;
            size_t length = 0;
            while (length < 258 && at + length < raw.size() && raw[at + length] == raw[at + length - distance]) ++length;
            if (length > bestLength) { bestLength = length; bestDistance = distance; }
        }
        if (bestLength < 3) {
            writer.symbol(raw[at++]);
            continue;
        }
        int32_t code = 28;
        while (kLengthBase[code] > bestLength) --code;
        writer.symbol(257 + static_cast<uint32_t>(code));
        writer.put(static_cast<uint32_t>(bestLength - kLengthBase[code]), kLengthExtra[code]);
        int32_t far = 29;
        while (kDistanceBase[far] > bestDistance) --far;
        writer.putCode(static_cast<uint32_t>(far), 5);
        writer.put(static_cast<uint32_t>(bestDistance - kDistanceBase[far]), kDistanceExtra[far]);
        at += bestLength;
    }
    writer.symbol(256);  // end of block
    writer.flush();
}

// rgb: height rows of width * 3 bytes, top row first.
bool writePng(const char *path, const std::vector<uint8_t> &rgb, int32_t width, int32_t height) {
    std::vector<uint8_t> raw;  // each row behind filter byte 0
    const size_t row = static_cast<size_t>(width) * 3;
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<ptrdiff_t>(y * row), rgb.begin() + static_cast<ptrdiff_t>((y + 1) * row));
    }
    std::vector<uint8_t> zlib = {0x78, 0x01};
    deflateFixed(raw, row + 1, &zlib);
    uint32_t a = 1, b = 0;  // Adler-32
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(&zlib, b << 16 | a);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBig32(&header, static_cast<uint32_t>(width));
    putBig32(&header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    putChunk(&file, "IHDR", header);
    putChunk(&file, "IDAT", zlib);
    putChunk(&file, "IEND", {});
    FILE *out = std::fopen(path, "wb");
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

// The icon, each pixel a scale x scale block, centred on a black square of
// side pixels (side >= the icon's side times scale).
bool writeIcon(const char *path, int32_t scale, int32_t side) {
    IMG *icon = ICON_new();
    if (!icon) return false;
    const int32_t margin = (side - icon->width * scale) / 2;
    bool written = false;
    if (margin >= 0 && icon->width == icon->height) {
        std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3, 0);
        for (int32_t y = 0; y < icon->height * scale; ++y)
            for (int32_t x = 0; x < icon->width * scale; ++x) {
                const uint32_t p = icon->pixels[(y / scale) * icon->width + x / scale];
                uint8_t *to = rgb.data() + (static_cast<size_t>(y + margin) * side + x + margin) * 3;
                to[0] = static_cast<uint8_t>(p >> 16);
                to[1] = static_cast<uint8_t>(p >> 8);
                to[2] = static_cast<uint8_t>(p);
            }
        written = writePng(path, rgb, side, side);
    }
    IMG_delete(&icon);
    return written;
}

struct ICONFILE { int32_t scale, side; };
// The favicon is the icon as it is (128 pixels); the installed page's keep
// the logo within the middle 80%, which any launcher's mask shows.
constexpr ICONFILE kIcons[] = {{1, 128}, {1, 192}, {3, 512}};

// bits: the presented 24-bit bottom-up bitmap, blue first.
void onFrame(int32_t frame, const uint8_t *bits, int32_t width, int32_t height) {
    if (frame < kPreviewFrame) return;
    const int32_t outWidth = width * kPreviewScale, outHeight = height * kPreviewScale;
    std::vector<uint8_t> rgb(static_cast<size_t>(outWidth) * outHeight * 3);
    for (int32_t y = 0; y < outHeight; ++y)
        for (int32_t x = 0; x < outWidth; ++x) {
            const uint8_t *from = BITMAP_row(bits, width, height, y / kPreviewScale) + static_cast<size_t>(x / kPreviewScale) * 3;
            uint8_t *to = rgb.data() + (static_cast<size_t>(y) * outWidth + x) * 3;
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    if (!writePng(previewPath, rgb, outWidth, outHeight)) {
        std::fprintf(stderr, "plovdemo-webstills: cannot write %s\n", previewPath);
        std::_Exit(1);
    }
    std::_Exit(0);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fputs("usage: plovdemo-webstills FAVICON.png PREVIEW.png ICON192.png ICON512.png\n", stderr);
        return 2;
    }
    const char *iconPaths[] = {argv[1], argv[3], argv[4]};
    for (size_t i = 0; i < std::size(kIcons); ++i)
        if (!writeIcon(iconPaths[i], kIcons[i].scale, kIcons[i].side)) {
            std::fprintf(stderr, "plovdemo-webstills: cannot write %s\n", iconPaths[i]);
            return 1;
        }
    previewPath = argv[2];
    HEADLESS_reset();
    HEADLESS_setFrameHook(onFrame);
    WINMAIN_run(PLOVDEMO_main);
    std::fputs("plovdemo-webstills: the show ended before the preview frame\n", stderr);
    return 1;
}
