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

namespace oxr::gaugehost {
namespace {

constexpr Rgba kGround{10, 20, 30, 255}, kInk{255, 0, 0, 255};

// A line drawn across the edges of a small image and of clip boxes: each
// pixel of the small image is the pixel of the whole line in a large one
// where it lies in the clip, and the ground elsewhere.
TEST(GlyphRasteriser, ClippedTextIsThePartOfTheWholeLineInTheClip) {
    const char* const kText = "$98.7 PM";
    constexpr int32_t kPenX = 100, kBaseline = 60;
    struct Font {
        const char* face;
        GlyphShading shading;
        int32_t pixels;
    };
    for (const Font& f :
         {Font{"Courier New", GlyphShading::TwoLevel, 22}, Font{"sans-serif", GlyphShading::Antialiased, 17}}) {
        GlyphRasteriser font(findFont(f.face, 400, 0), f.shading);
        font.setPixelSize(f.pixels);
        RgbaImage whole(300, 120, kGround);
        font.draw(whole, kText, kPenX, kBaseline, kInk, {0, 0, whole.width, whole.height});
        const int32_t width = font.textWidth(kText), ascent = font.ascent();
        struct Case {
            const char* what;
            int32_t left, top;  // the small image's place in the large one
            PixelBox clip;      // in the small image
        };
        const Case cases[] = {
            {"the line's left end", kPenX - 10, kBaseline - ascent, {0, 0, 40, 30}},
            {"its right end", kPenX + width - 25, kBaseline - ascent, {0, 0, 40, 30}},
            {"its top", kPenX + 20, kBaseline - ascent - 15, {0, 0, 40, 30}},
            {"its bottom", kPenX + 20, kBaseline - 35, {0, 0, 40, 30}},
            {"a clip inside the image", kPenX + 5, kBaseline - ascent, {7, 3, 17, 11}},
            {"a clip past every edge", kPenX + 5, kBaseline - ascent, {-50, -50, 1000, 1000}},
            {"an empty clip", kPenX + 5, kBaseline - ascent, {5, 5, 0, 10}},
        };
        for (const Case& c : cases) {
            RgbaImage part(40, 30, kGround);
            font.draw(part, kText, kPenX - c.left, kBaseline - c.top, kInk, c.clip);
            int32_t inked = 0, wrong = 0;
            for (int32_t y = 0; y < part.height; ++y) {
                for (int32_t x = 0; x < part.width; ++x) {
                    const Rgba expected = c.clip.contains(x, y) ? whole.at(c.left + x, c.top + y) : kGround;
                    wrong += !(part.at(x, y) == expected);
                    inked += !(part.at(x, y) == kGround);
                }
            }
            EXPECT_EQ(wrong, 0) << f.face << ", " << c.what;
            EXPECT_EQ(inked > 0, c.clip.width > 0) << f.face << ", " << c.what;
        }
    }
}

// The glyphs kept at one size are forgotten at the next: the text drawn
// after a change of size is the text of a rasteriser made at that size.
TEST(GlyphRasteriser, ANewSizeDrawsAsARasteriserMadeAtIt) {
    const FontFile file = findFont("Courier New", 400, 0);
    const auto drawn = [](const GlyphRasteriser& font) {
        RgbaImage image(200, 40, kGround);
        font.draw(image, "0123456789", 2, 30, kInk, {0, 0, image.width, image.height});
        return image.pixels;
    };
    GlyphRasteriser resized(file, GlyphShading::TwoLevel), fresh(file, GlyphShading::TwoLevel);
    resized.setPixelSize(12);
    const auto small = drawn(resized);
    const int32_t smallWidth = resized.textWidth("0123456789");
    resized.setPixelSize(22);
    fresh.setPixelSize(22);
    EXPECT_EQ(resized.textWidth("0123456789"), fresh.textWidth("0123456789"));
    EXPECT_NE(resized.textWidth("0123456789"), smallWidth);
    EXPECT_TRUE(drawn(resized) == drawn(fresh));
    EXPECT_FALSE(drawn(resized) == small);
    resized.setPixelSize(12);
    EXPECT_TRUE(drawn(resized) == small);
}

}  // namespace
}  // namespace oxr::gaugehost
