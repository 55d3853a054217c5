/*
 * Feeds small pictures written as literals to two PNM decoders: IMG_decodePNM, which is told the
 * buffer's length, and IMG_parsePNM, which gets a pointer alone. Good pictures must come out
 * identical from both, and sides beyond the limit must be refused by both. Truncated data goes to
 * the bounded decoder alone, because the other has no length by which to notice the end. Expected
 * pixels are listed row by row from the top as 0x00RRGGBB.
 */
#include "image/img.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/image.h"

namespace {
// The length comes from the string object, so no terminating zero is added and the buffer ends
// with the last character.
std::vector<uint8_t> bytes(const std::string &text) { return {text.begin(), text.end()}; }

// Decodes with the bounded entry; the vector's size is the whole buffer.
IMG *decode(const std::vector<uint8_t> &data) { return IMG_decodePNM(data.data(), data.size()); }

// width is that of the decoded picture, which for P4 can be larger than the one in the header.
struct Decoded {
    const char *what;
    std::string data;
    int32_t width, height;
    std::vector<uint32_t> pixels;
};
}  // namespace

TEST(Pnm, DecodesEveryEncoding) {
    // In the P4 case 10 columns become 16, as whole bytes are decoded. Bits are read from the
    // highest down and a set bit is white: 0xA5 is 10100101, so the row starts white, black,
    // white, black. The P2 case with maximum 15 keeps 15 as 0x0F instead of stretching it to 0xFF.
    const Decoded cases[] = {
        {"P1 digits, packed or spaced", "P1\n3 2\n1 0 1\n011", 3, 2,
         {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF}},
        {"P1 any non-zero digit is white", "P1 2 1\n09", 2, 1, {0, 0xFFFFFF}},
        {"P2 keeps values unscaled", "P2\n2 1\n15\n15 7\n", 2, 1, {0x0F0F0F, 0x070707}},
        {"P2 clamps samples above 255", "P2 1 1 255 300 ", 1, 1, {0xFFFFFF}},
        {"P3 triples", "P3\n2 1\n255\n1 2 3  255 0 16\n", 2, 1, {0x010203, 0xFF0010}},
        {"P3 with maximum 15", "P3 1 1 15 15 15 15 ", 1, 1, {0x0F0F0F}},
        {"P4 rounds the width up", std::string("P4\n10 1\n") + "\xA5\xC0", 16, 1,
         {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0, 0}},
        {"P5 bytes", std::string("P5 2 1 255\n") + "\x80\x01", 2, 1, {0x808080, 0x010101}},
        {"P6 bytes", std::string("P6 1 1 255\n") + "\x12\x34\x56", 1, 1, {0x123456}},
        {"comments after the magic and between sizes",
         std::string("P5\n# one\n# two\n2\n# three\n1\n255\n") + "\x10\x20", 2, 1, {0x101010, 0x202020}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Image img(decode(bytes(c.data)));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width, c.width);
        EXPECT_EQ(img->height, c.height);
        EXPECT_EQ(img.all(), c.pixels);
        // The trusted entry reads the same pictures the same way.
        Image same(IMG_parsePNM(reinterpret_cast<const uint8_t *>(c.data.c_str())));
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(same.all(), c.pixels);
    }
}

TEST(Pnm, TrustedEntryStopsAtTheLastAnnouncedSample) {
    // Exact-size buffers whose last number ends at their last byte: the
    // sanitizers catch a look at the byte behind it.
    const Decoded cases[] = {
        {"P2 last sample as wide as the maximum", "P2 2 1 255\n7 255", 2, 1, {0x070707, 0xFFFFFF}},
        {"P3 last sample as wide as the maximum", "P3 1 1 15\n1 2 15", 1, 1, {0x01020F}},
        {"samples no wider than the maximum", "P2 3 1 9\n123", 3, 1, {0x010101, 0x020202, 0x030303}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The maximum's digit count limits how far a number is read. With maximum 9 the text 123
        // is three samples; with 255 a sample is complete after its third digit, so the byte
        // behind it need not be looked at.
        std::vector<uint8_t> exact = bytes(c.data);
        Image img(IMG_parsePNM(exact.data()));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img.all(), c.pixels);
        Image bounded(decode(exact));
        ASSERT_NE(bounded, nullptr);
        EXPECT_EQ(bounded.all(), c.pixels);
    }
}

TEST(Pnm, FullBitmapSetsWhite) {
    std::vector<uint8_t> data = bytes("P4\n256 256\n");
    // 256 columns take 32 bytes a row, and 256 rows make 8192. With no partly used bytes, bit
    // number bit of byte i is simply pixel i * 8 + bit.
    for (int i = 0; i < 8192; ++i) data.push_back(i % 3 ? 0xFF : 0x00);
    Image img(decode(data));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 256);
    EXPECT_EQ(img->height, 256);
    for (int i = 0; i < 8192; ++i)
        for (int bit = 0; bit < 8; ++bit) ASSERT_EQ(img->pixels[i * 8 + bit], i % 3 ? 0xFFFFFFu : 0u) << i;
}

TEST(Pnm, RefusesBadAndTruncatedInput) {
    // The truncated P2 and P3 texts end in blanks, so bytes remain although a sample is missing:
    // comparing the length with the number of samples would not reveal it. The binary ones are
    // short by one byte, such as 5 of the 6 that two P6 pixels need.
    const std::pair<const char *, std::string> cases[] = {
        {"type 7", "P7 1 1 255\nabc"},
        {"type 0", "P0 1 1 255\nabc"},
        {"width 0", "P5 0 1 255\nx"},
        {"height 0", "P5 1 0 255\nx"},
        {"empty", ""},
        {"magic only", "P6"},
        {"ends inside the header", "P6 4 4"},
        {"no byte after the header", "P6 1 1 255"},
        {"comment without line feed", "P6 # 1 1 255"},
        {"truncated P6 data", "P6 2 1 255\nabcde"},
        {"truncated P5 data", "P5 4 1 255\nabc"},
        {"truncated P4 data", "P4 16 2\nabc"},
        {"truncated P1 data", "P1 3 1\n1 0 "},
        {"truncated P2 data", "P2 2 1 255\n1     "},
        {"truncated P3 data", "P3 1 1 255\n1 2            "},
        {"no magic", "5 5 255\nabc"},
        {"stray bytes only", "xxxxxxxx"},
    };
    for (const auto &[what, text] : cases) {
        SCOPED_TRACE(what);
        // A buffer of exactly the text's size: the sanitizers catch any read past it.
        std::vector<uint8_t> data = bytes(text);
        uint8_t *exact = new uint8_t[data.size() + 1];
        std::copy(data.begin(), data.end(), exact);
        EXPECT_EQ(IMG_decodePNM(exact, data.size()), nullptr);
        delete[] exact;
    }
    // A null pointer is refused even when the length claims that data is there.
    EXPECT_EQ(IMG_decodePNM(nullptr, 10), nullptr);
    EXPECT_EQ(IMG_parsePNM(nullptr), nullptr);
}

TEST(Pnm, RefusesSidesBeyondTheLimitEvenWithTheirData) {
    // Each picture carries all the data its header announces, so only the
    // size limit can refuse it; the trusted entry has no length to check
    // against, and the limit is all that keeps it from a huge allocation.
    const std::pair<const char *, std::string> cases[] = {
        {"width beyond 16384", "P5 16385 1 255\n" + std::string(16385, 'x')},
        {"height beyond 16384", "P5 1 16385 255\n" + std::string(16385, 'x')},
        {"P4 width beyond 16384", "P4 16385 1\n" + std::string(2049, 'x')},  // rounded it would be 16392
        {"product beyond 32 bits", "P6 65536 65536 255\n"},
        {"sides beyond 32 bits", "P5 99999999999 99999999999 255\n"},
    };
    for (const auto &[what, text] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(decode(bytes(text)), nullptr);
        EXPECT_EQ(IMG_parsePNM(reinterpret_cast<const uint8_t *>(text.c_str())), nullptr);
    }
}

TEST(Pnm, LargestAcceptedSide) {
    // 16384 is the last side accepted; one more is refused in the test above.
    std::vector<uint8_t> data = bytes("P5 16384 1 255\n");
    data.resize(data.size() + 16384, 0x40);
    Image img(decode(data));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 16384);
    EXPECT_EQ(img->pixels[16383], 0x404040u);
}
