// pngfile.h -- one 24-bit bitmap as a PNG file, encoded with zlib alone: the
// signature, IHDR (8-bit RGB), one IDAT of unfiltered rows and IEND. zlib is
// the one compression library every build of the recorder has, Windows'
// included; the file decodes to the bitmap's pixels exactly.
#pragma once
#include <cstdint>

// Writes `bits` (rows of width*3 bytes, blue first, bottom row first) to
// `path`. False when a file operation or the compressor failed; the caller
// removes what was left.
bool PNGFILE_write(const char *path, const uint8_t *bits, int32_t width, int32_t height);
