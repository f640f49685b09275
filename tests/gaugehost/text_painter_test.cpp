#include "gaugehost/text_painter.h"

#include <gtest/gtest.h>

#include <limits>

#include "gaugehost/font_lookup.h"
#include "gaugehost/glyph_rasteriser.h"

namespace oxr::gaugehost {
namespace {

TEST(TextPainter, PlacesTextByFormatBits) {
    const PixelBox box{21, 15, 110, 29};
    struct Case {
        uint32_t format;
        int32_t x, baseline;
    };
    // A 100-pixel wide line, 25 high with 20 above the baseline.
    const Case cases[] = {
        {0x25, 26, 37},  // centred both ways, single line: the readout's format
        {0x20, 21, 35},  // left, top
        {0x22, 31, 35},  // right
        {0x28, 21, 39},  // bottom
        {0x05, 26, 35},  // vertical centre needs a single line
    };
    for (const Case& c : cases) {
        const TextOrigin o = placeText(box, c.format, 100, 20, 25);
        EXPECT_EQ(o.x, c.x) << std::hex << c.format;
        EXPECT_EQ(o.baseline, c.baseline) << std::hex << c.format;
    }
}

// A module's box may lie anywhere in the 32-bit range: its edges, the text's
// place in it and the pixels filled are worked out past it.
TEST(TextPainter, BoxesAtTheEndsOfTheRangeAreFilledAndPlacedIn64Bits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    const PixelBox far{kMax - 5, kMax - 5, kMax, kMax};
    EXPECT_EQ(far.right(), int64_t{2} * kMax - 5);
    EXPECT_TRUE(far.contains(kMax, kMax));
    const TextOrigin o = placeText(far, 0x2A, 100, 20, 25);  // right, bottom
    EXPECT_EQ(o.x, int64_t{kMax} - 5 + kMax - 100);
    EXPECT_EQ(o.baseline, int64_t{kMax} - 5 + kMax - 25 + 20);
    struct Case {
        const char* what;
        PixelBox box;
        int filled;  // pixels of the 4 x 3 image
    };
    const Case cases[] = {
        {"past the far corner", {2, 1, kMax, kMax}, 4},
        {"from the lowest corner", {kMin, kMin, kMax, kMax}, 0},
        {"the whole image and beyond", {0, 0, kMax, kMax}, 12},
    };
    for (const Case& c : cases) {
        RgbaImage image(4, 3);
        fillBox(image, c.box, {1, 2, 3, 255});
        int filled = 0;
        for (const Rgba& p : image.pixels) filled += p.a == 255 ? 1 : 0;
        EXPECT_EQ(filled, c.filled) << c.what;
    }
    RgbaImage target(4, 3), spot(2, 2, {9, 9, 9, 255});
    blit(target, spot, kMax, kMax, false);
    compositeOver(target, spot, kMax, kMax);
    for (const Rgba& p : target.pixels) EXPECT_EQ(p.a, 0);
}

TEST(FontLookup, CourierNewIsLiberationMono) {
    const FontFile font = findFont("Courier New", 400, 1);
    EXPECT_EQ(font.family, "Liberation Mono");
    EXPECT_EQ(font.style, "Regular");
    EXPECT_EQ(findFont("Courier New", 700, 1).style, "Bold");
    EXPECT_EQ(languageOfCharset(1), nullptr);
    EXPECT_STREQ(languageOfCharset(204), "ru");
}

TEST(FontLookup, SizeFillsTheBoxWithTheCharacterCount) {
    GlyphRasteriser font(findFont("Courier New", 400, 1), GlyphShading::TwoLevel);
    struct Case {
        int32_t characters, width, height, pixels;
    };
    const Case cases[] = {
        {8, 110, 29, 22},  // the readout: 8 advances of 13 px in 110
        {8, 110, 12, 10},  // a low box limits the size by its height
        {4, 110, 29, 25},  // few characters: the height limits
        {8, 4, 29, 1},     // nothing fits: the smallest size
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelSizeFilling(font, c.characters, c.width, c.height), c.pixels)
            << c.characters << " in " << c.width;
        EXPECT_EQ(font.pixelSize(), c.pixels);
        if (c.pixels > 1) {
            EXPECT_LE(c.characters * font.advance('0'), c.width);
            EXPECT_LE(font.lineHeight(), c.height);
        }
    }
}

}  // namespace
}  // namespace oxr::gaugehost
