// fnv.h -- FNV-1a, 64 bits, one byte at a time: the hash of the recorder's
// frame and sound lines and of the tests that compare runs, the same value
// on every machine. The browser backend (platform/host_web.js), the page
// test and the screenshot check keep a copy in their own language;
// tests/support/fnv-vectors.txt holds the values all of them must give.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint64_t FNV_start = 0xCBF29CE484222325ull;  // the hash of no bytes

uint64_t FNV_add(uint64_t hash, const void *data, size_t bytes);  // `hash` continued over the bytes
uint64_t FNV_hash(const void *data, size_t bytes);                // FNV_add(FNV_start, ...)
// Continued over 16-bit samples as their little-endian bytes, whatever the
// machine's byte order.
uint64_t FNV_addSamples(uint64_t hash, const int16_t *samples, size_t count);
