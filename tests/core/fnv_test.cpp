// FNV-1a 64 against the shared vectors that every copy of the hash (the
// browser backend's, the page test's, the screenshot check's) is checked
// against too, and the two ways of continuing a hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/fnv.h"

namespace {

struct Vector {
    uint64_t hash;
    std::vector<uint8_t> bytes;
};

std::vector<Vector> readVectors() {
    std::vector<Vector> vectors;
    std::ifstream file(FNV_VECTORS);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string hash, hex;
        words >> hash >> hex;
        Vector v{std::strtoull(hash.c_str(), nullptr, 16), {}};
        for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
            v.bytes.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
        vectors.push_back(v);
    }
    return vectors;
}

TEST(Fnv, GivesTheSharedVectors) {
    const std::vector<Vector> vectors = readVectors();
    ASSERT_GE(vectors.size(), 6u);
    for (const Vector &v : vectors) {
        SCOPED_TRACE(testing::Message() << v.bytes.size() << " bytes");
        EXPECT_EQ(FNV_hash(v.bytes.data(), v.bytes.size()), v.hash);
    }
}

// A hash continued in pieces is the hash of the whole; samples count as
// their little-endian bytes (a negative one too).
TEST(Fnv, ContinuesOverPiecesAndSamples) {
    const uint8_t bytes[] = {0x34, 0x12, 0x00, 0x80, 0xFF, 0xFF, 0x01};
    EXPECT_EQ(FNV_add(FNV_add(FNV_start, bytes, 3), bytes + 3, 4), FNV_hash(bytes, sizeof bytes));
    const int16_t samples[] = {0x1234, INT16_MIN, -1};
    EXPECT_EQ(FNV_addSamples(FNV_start, samples, 3), FNV_hash(bytes, 6));
    EXPECT_EQ(FNV_addSamples(FNV_start, samples, 0), FNV_start);
}

}  // namespace
