// pngfile.cpp -- the PNG writer on zlib: chunks of length, tag, data and CRC.
#include "recorder/pngfile.h"

#include "platform/bitmap.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Level 4 without row filters: the show's large flat areas leave filters
// little to find. Measured on 120 s of the show, it took half the time of
// level 6 with every filter tried, for 13.1 MB against 13.2 MB.
constexpr int kLevel = 4;

void putBig32(uint8_t *to, uint32_t value) {
    to[0] = static_cast<uint8_t>(value >> 24);
    to[1] = static_cast<uint8_t>(value >> 16);
    to[2] = static_cast<uint8_t>(value >> 8);
    to[3] = static_cast<uint8_t>(value);
}

// One chunk; the CRC covers the tag and the data.
bool putChunk(FILE *file, const char tag[4], const uint8_t *data, uint32_t bytes) {
    uint8_t head[8];
    putBig32(head, bytes);
    std::memcpy(head + 4, tag, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (bytes > 0) crc = crc32(crc, data, bytes);
    uint8_t tail[4];
    putBig32(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head, 1, 8, file) == 8 && (bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes) &&
           std::fwrite(tail, 1, 4, file) == 4;
}

// The image data as PNG lays it out before compression: top row first, each
// row a filter byte (0, none) and then red, green, blue.
std::vector<uint8_t> pngRows(const uint8_t *bits, int32_t width, int32_t height) {
    const size_t row = static_cast<size_t>(width) * BITMAP_bytesPerPixel;
    std::vector<uint8_t> raw((row + 1) * static_cast<size_t>(height));
    uint8_t *to = raw.data();
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *from = BITMAP_row(bits, width, height, y);
        *to++ = 0;
        for (int32_t x = 0; x < width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return raw;
}

bool deflateAll(const std::vector<uint8_t> &raw, std::vector<uint8_t> *packed) {
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    packed->resize(deflateBound(&stream, static_cast<uLong>(raw.size())));
    stream.next_in = const_cast<Bytef *>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = packed->data();
    stream.avail_out = static_cast<uInt>(packed->size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    packed->resize(stream.total_out);
    deflateEnd(&stream);
    return done;
}

}  // namespace

bool PNGFILE_write(const char *path, const uint8_t *bits, int32_t width, int32_t height) {
    // 2^24 pixels at most keeps every size below in 32 bits.
    if (!path || !bits || width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 24)) return false;
    std::vector<uint8_t> packed;
    if (!deflateAll(pngRows(bits, width, height), &packed)) return false;
    FILE *file = std::fopen(path, "wb");
    if (!file) return false;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    putBig32(header, static_cast<uint32_t>(width));
    putBig32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;    // bits per channel
    header[9] = 2;    // colour type: RGB
    header[10] = 0;   // compression: deflate
    header[11] = 0;   // filter method: adaptive (every row says none)
    header[12] = 0;   // no interlace
    bool written = std::fwrite(kSignature, 1, 8, file) == 8 && putChunk(file, "IHDR", header, 13) &&
                   putChunk(file, "IDAT", packed.data(), static_cast<uint32_t>(packed.size())) &&
                   putChunk(file, "IEND", nullptr, 0);
    written = std::fflush(file) == 0 && !std::ferror(file) && written;
    return std::fclose(file) == 0 && written;
}
