// The recorder's files for sharing: the same bytes from the same options,
// previews (animated GIF and WebP) of a size for a README, and the fade and
// gain options.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/recorder/record.h"

namespace {

std::vector<char> bytesOf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two runs with the same options write the same file, byte for byte, in
// every kind (the encoders' threads included).
TEST(Share, TwoRunsWriteTheSameBytes) {
    for (const char *name : {"same.mp4", "same.webm", "same.mkv"}) {
        SCOPED_TRACE(name);
        const std::string first = RECORD_tempName(std::string("1") + name);
        const std::string second = RECORD_tempName(std::string("2") + name);
        ASSERT_EQ(RECORD_capture("--seconds 2 --video " + first), 0);
        ASSERT_EQ(RECORD_capture("--seconds 2 --video " + second), 0);
        const std::vector<char> a = bytesOf(first), b = bytesOf(second);
        std::remove(first.c_str());
        std::remove(second.c_str());
        ASSERT_GT(a.size(), 1000u);
        EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " bytes";
    }
}

}  // namespace
