// wav.h -- a recorder's WAV file read back by a test: the format fields of its
// 44-byte header and its 16-bit samples, taken from the little-endian bytes
// the file holds on every machine.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct WavFile {
    bool    valid = false;  // RIFF, WAVE and fmt where a 44-byte header has them
    int32_t rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;  // as many as the data size announces and the file holds
};

inline WavFile readWav(const std::string &path) {
    WavFile wav;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return wav;
    uint8_t header[44];
    if (std::fread(header, 1, sizeof header, file) == sizeof header &&
        std::string(reinterpret_cast<const char *>(header), 4) == "RIFF" &&
        std::string(reinterpret_cast<const char *>(header) + 8, 8) == "WAVEfmt ") {
        auto u16 = [&header](int32_t at) { return static_cast<uint32_t>(header[at] | header[at + 1] << 8); };
        auto u32 = [&u16](int32_t at) { return u16(at) | u16(at + 2) << 16; };
        wav.valid = true;
        wav.channels = static_cast<int32_t>(u16(22));
        wav.rate = static_cast<int32_t>(u32(24));
        wav.bits = static_cast<int32_t>(u16(34));
        std::vector<uint8_t> bytes(u32(40) / 2 * 2);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file) / 2 * 2);
        wav.samples.resize(bytes.size() / 2);
        for (size_t i = 0; i < wav.samples.size(); ++i)
            wav.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    }
    std::fclose(file);
    return wav;
}
