// wrap.h -- 32-bit wrap-around arithmetic without undefined behaviour: the
// operation is done in uint32_t and the bits are read back as int32_t.
#pragma once
#include <cstdint>

constexpr int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

constexpr int32_t wrapNeg(int32_t a) {
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

// Left shift of the bit pattern, as a 32-bit register would do it.
constexpr int32_t wrapShl(int32_t a, int32_t bits) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) << (bits & 31));
}
