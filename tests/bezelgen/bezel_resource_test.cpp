// The bitmap resource bytes: header, palette and bottom-up rows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bezel_test_support.h"
#include "bezelgen/dib_writer.h"

namespace oxr::bezelgen {
namespace {

// Lets the test output name table cases (found by argument lookup here).
using test::PrintTo;

// Built on first use and then shared by the tests, which only read it. writeDib gets a buffer of
// exactly kDibSize bytes.
const std::vector<uint8_t>& resource() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(kDibSize);
        writeDib(test::picture(), b.data());
        return b;
    }();
    return bytes;
}

// Reads a little-endian number of up to four bytes, starting from its highest byte: 3E 27 00 00
// gives 0x273E, which is 10046.
uint32_t readLe(const uint8_t* at, int32_t width) {
    uint32_t v = 0;
    for (int32_t i = width - 1; i >= 0; --i) {
        v = (v << 8) | at[i];
    }
    return v;
}

// Counts rows as they are stored, so index 0 is the bottom of the picture. The pixels start at
// byte 1064, after 40 bytes of header and 1024 of palette.
const uint8_t* storedRow(int32_t index) {
    return resource().data() + kInfoHeaderSize + kPaletteBytes + index * kRowBytes;
}

// The sum is 40 + 1024 + 59 * 152. Bitmap rows must fill a multiple of four bytes, and 152 does so
// without padding.
TEST(BezelResource, Is10032Bytes) {
    EXPECT_EQ(kDibSize, 10032);
    EXPECT_EQ(kInfoHeaderSize + kPaletteBytes + kHeight * kRowBytes, 10032);
    EXPECT_EQ(kRowBytes, 152);
}

struct HeaderField {
    std::string name;
    // Counted in bytes from the start of the resource, which has no file header in front of it.
    int32_t offset;
    int32_t width;
    uint32_t value;
};

class BezelResourceHeader : public ::testing::TestWithParam<HeaderField> {};

TEST_P(BezelResourceHeader, HoldsItsValue) {
    const HeaderField& f = GetParam();
    EXPECT_EQ(readLe(resource().data() + f.offset, f.width), f.value);
}

// A positive height is what marks the rows as bottom-up. The image size, 8968, is 59 rows of 152
// bytes.
INSTANTIATE_TEST_SUITE_P(InfoHeader, BezelResourceHeader,
                         ::testing::Values(HeaderField{"Size", 0, 4, 40}, HeaderField{"Width", 4, 4, 152},
                                           HeaderField{"HeightPositiveBottomUp", 8, 4, 59},
                                           HeaderField{"Planes", 12, 2, 1}, HeaderField{"BitsPerPixel", 14, 2, 8},
                                           HeaderField{"Compression", 16, 4, 0}, HeaderField{"ImageSize", 20, 4, 8968},
                                           HeaderField{"XResolution", 24, 4, 0}, HeaderField{"YResolution", 28, 4, 0},
                                           HeaderField{"ColoursUsed", 32, 4, 256},
                                           HeaderField{"ImportantColours", 36, 4, 256}),
                         [](const auto& info) { return info.param.name; });

// The entries are laid out as a Windows bitmap expects, with blue first, so a swap of red and blue
// shows here.
TEST(BezelResource, PaletteIsStoredBlueGreenRedZero) {
    for (int32_t i = 0; i < kPaletteSize; ++i) {
        const uint8_t* entry = resource().data() + kInfoHeaderSize + 4 * i;
        const Rgb& c = test::picture().palette[static_cast<size_t>(i)];
        EXPECT_EQ(entry[0], c.b) << i;
        EXPECT_EQ(entry[1], c.g) << i;
        EXPECT_EQ(entry[2], c.r) << i;
        EXPECT_EQ(entry[3], 0) << i;
    }
}

TEST(BezelResource, RowsAreStoredBottomUp) {
    for (int32_t stored = 0; stored < kHeight; ++stored) {
        // Stored row 0 is matched with y 58 and stored row 58 with y 0.
        const int32_t y = kHeight - 1 - stored;
        for (int32_t x = 0; x < kWidth; ++x) {
            // ASSERT ends the test at the first difference, where EXPECT could report thousands of
            // pixels.
            ASSERT_EQ(storedRow(stored)[x], test::picture().pixels[static_cast<size_t>(y * kWidth + x)])
                << "stored row " << stored;
        }
    }
}

// The first stored row is the picture's bottom row (y 58), the last its top
// row (y 0): both wholly the transparent black.
class BezelResourceBlackRow : public ::testing::TestWithParam<int32_t> {};

// Follows the indices through the stored palette, so it tests the colour that a reader of the
// resource would get.
TEST_P(BezelResourceBlackRow, IsWhollyPureBlack) {
    const uint8_t* row = storedRow(GetParam());
    for (int32_t x = 0; x < kWidth; ++x) {
        const uint8_t index = row[x];
        const uint8_t* entry = resource().data() + kInfoHeaderSize + 4 * index;
        EXPECT_TRUE(entry[0] == 0 && entry[1] == 0 && entry[2] == 0) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(FirstAndLast, BezelResourceBlackRow, ::testing::Values(0, kHeight - 1));

// The file header adds 14 bytes: 14 + 10032 gives the file size of 10046, and 14 + 40 + 1024 gives
// 1078, where the pixels start. The four bytes between these two fields are zero.
TEST(BezelResource, FileHeaderPointsPastHeaderAndPalette) {
    std::array<uint8_t, kFileHeaderSize> h{};
    writeBmpFileHeader(h.data());
    EXPECT_EQ(h[0], 'B');
    EXPECT_EQ(h[1], 'M');
    EXPECT_EQ(readLe(h.data() + 2, 4), 10046u);
    EXPECT_EQ(readLe(h.data() + 6, 4), 0u);
    EXPECT_EQ(readLe(h.data() + 10, 4), 1078u);
}

}  // namespace
}  // namespace oxr::bezelgen
