#include "text_painter.h"

#include <gtest/gtest.h>

#include "font_lookup.h"
#include "glyph_rasteriser.h"

namespace gaugehost {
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
}  // namespace gaugehost
