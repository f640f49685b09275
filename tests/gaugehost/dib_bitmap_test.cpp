/*
 * Checks the decoding of device-independent bitmaps into RGBA pixels, from bytes built in memory.
 * One small valid picture is the base of every test: it is decoded in both row orders, wrapped as
 * a BMP file, and spoilt in one place at a time to see the exact refusal. Pixel offsets in the
 * tests rest on that picture's layout, so a change to it has to be carried through to them.
 */
#include "gaugehost/dib_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/tool_error.h"
#include "support/short_diff.h"

namespace oxr::gaugehost {
namespace {

// Writes the value low byte first, as bitmap headers store it, whatever the byte order of the
// machine. The vector must already reach at + 4.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 3 x 2 picture, 8 bits a pixel with a three-colour palette: rows padded
// to 4 bytes, stored bottom-up unless `topDown`.
std::vector<uint8_t> smallDib(bool topDown, uint16_t bitsPerPixel = 8, uint32_t compression = 0) {
    // 40 bytes of header, 12 of palette and two rows of 4 make 60, with the pixels starting at 52.
    std::vector<uint8_t> b(40 + 3 * 4 + 2 * 4, 0);
    put32(b, 0, 40);
    put32(b, 4, 3);
    // A negative height marks a top-down picture.
    put32(b, 8, topDown ? static_cast<uint32_t>(-2) : 2u);
    b[12] = 1;
    b[14] = static_cast<uint8_t>(bitsPerPixel);
    put32(b, 16, compression);
    put32(b, 32, 3);
    // Palette entries are stored blue, green, red and a spare byte, so 0, 128, 255 is the orange
    // with red 255.
    const uint8_t palette[] = {0, 0, 0, 0, /* blue */ 255, 0, 0, 0, /* orange */ 0, 128, 255, 0};
    std::copy(std::begin(palette), std::end(palette), b.begin() + 40);
    // Palette indices, three to a row, the fourth byte being padding.
    const uint8_t top[] = {1, 2, 0, 0}, bottom[] = {0, 0, 1, 0};
    std::copy(std::begin(topDown ? top : bottom), std::end(topDown ? top : bottom), b.begin() + 52);
    std::copy(std::begin(topDown ? bottom : top), std::end(topDown ? bottom : top), b.begin() + 56);
    return b;
}

TEST(DibBitmap, ReadsRowsBottomUpAndTopDown) {
    const Rgba blue{0, 0, 255, 255}, orange{255, 128, 0, 255}, black{0, 0, 0, 255};
    for (bool topDown : {false, true}) {
        const RgbaImage image = decodeDib(smallDib(topDown), "small");
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        // Both orders must give the same picture, top row first.
        EXPECT_EQ(image.pixels, (std::vector<Rgba>{blue, orange, black, black, black, blue})) << topDown;
    }
}

TEST(DibBitmap, ReadsABmpFileAsWell) {
    // The 14-byte file header, with the pixels' offset, 14 + 52 = 66, in byte 10. The file size
    // field stays 0, so decoding must not depend on it.
    std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 52, 0, 0, 0};
    const std::vector<uint8_t> dib = smallDib(false);
    file.insert(file.end(), dib.begin(), dib.end());
    EXPECT_TRUE(test::sameRecords(decodeDib(file, "small.bmp").pixels, decodeDib(dib, "small").pixels));
}

TEST(DibBitmap, RefusesWhatItCannotDraw) {
    std::vector<uint8_t> truncated = smallDib(false);
    // Only a padding byte of the last row goes, yet 59 bytes is refused: rows must be there in
    // full.
    truncated.pop_back();
    std::vector<uint8_t> badIndex = smallDib(false);
    // The first stored pixel; the palette has only indices 0 to 2.
    badIndex[52] = 7;
    // Heights whose negation (a top-down picture) would overflow, or that are too tall.
    std::vector<uint8_t> lowest = smallDib(false), tallest = smallDib(false), widest = smallDib(false);
    // As a signed number this is -2147483648, which has no positive counterpart in 32 bits.
    put32(lowest, 8, 0x80000000u);
    put32(tallest, 8, 4097);
    put32(widest, 4, 0xFFFFFFFFu);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {{1, 2, 3}, "b: not a usable bitmap (too short)"},
        {truncated, "b: not a usable bitmap (truncated: 59 bytes)"},
        {smallDib(false, 4), "b: not a usable bitmap (4 bits per pixel)"},
        {smallDib(false, 8, 1), "b: not a usable bitmap (compressed)"},
        {badIndex, "b: not a usable bitmap (pixel index 7 beyond the palette)"},
        {lowest, "b: not a usable bitmap (size 3 x -2147483648, not 1 to 4096 pixels a side)"},
        {tallest, "b: not a usable bitmap (size 3 x 4097, not 1 to 4096 pixels a side)"},
        {widest, "b: not a usable bitmap (size -1 x 2, not 1 to 4096 pixels a side)"},
    };
    for (const Case& c : cases) {
        try {
            decodeDib(c.bytes, "b");
            // Reached only when nothing was thrown, so a bitmap wrongly accepted fails here.
            ADD_FAILURE() << c.message;
        } catch (const tools::ToolError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace oxr::gaugehost
