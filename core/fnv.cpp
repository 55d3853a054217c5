// fnv.cpp -- FNV-1a 64.
#include "core/fnv.h"

namespace {
constexpr uint64_t kPrime = 0x100000001B3ull;  // 2^40 + 0x1B3
}

// Xor before multiply is the FNV-1a order; swapping them changes every hash. With zero bytes the
// hash comes back unchanged, so data can be fed in pieces.
uint64_t FNV_add(uint64_t hash, const void *data, size_t bytes) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * kPrime;
    return hash;
}

uint64_t FNV_hash(const void *data, size_t bytes) { return FNV_add(FNV_start, data, bytes); }

uint64_t FNV_addSamples(uint64_t hash, const int16_t *samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Unsigned, so -2 becomes 0xFFFE and contributes 0xFE, then 0xFF.
        const uint16_t v = static_cast<uint16_t>(samples[i]);
        hash = (hash ^ (v & 0xFFu)) * kPrime;
        hash = (hash ^ (v >> 8)) * kPrime;
    }
    return hash;
}
