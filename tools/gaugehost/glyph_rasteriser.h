// Draws lines of text with FreeType into an RGBA image, one font at one
// pixel size. Text bytes are taken as Latin-1, as the gauge writes plain
// ASCII.
#pragma once

#include <cstdint>
#include <string_view>

#include "font_lookup.h"
#include "rgba_image.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace oxr::gaugehost {

enum class GlyphShading {
    TwoLevel,     // each pixel text or not, as a 1998 panel draws: only the text colour
    Antialiased,  // coverage mixed into what lies below, for captions
};

class GlyphRasteriser {
public:
    // Throws tools::ToolError when FreeType cannot open the font.
    GlyphRasteriser(const FontFile& font, GlyphShading shading);
    ~GlyphRasteriser();
    GlyphRasteriser(const GlyphRasteriser&) = delete;
    GlyphRasteriser& operator=(const GlyphRasteriser&) = delete;

    void setPixelSize(int32_t pixels);
    int32_t pixelSize() const { return pixelSize_; }

    // Hinted metrics at the current size, in whole pixels.
    int32_t advance(char c) const;
    int32_t textWidth(std::string_view text) const;
    int32_t ascent() const;
    int32_t lineHeight() const;  // ascent plus descent

    // Draws `text` with its left end at x and its baseline at y, touching
    // only pixels inside `clip`.
    void draw(RgbaImage& image, std::string_view text, int64_t x, int64_t baseline, Rgba colour,
              const PixelBox& clip) const;

private:
    bool loadGlyph(char c, bool render) const;

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    GlyphShading shading_;
    int32_t pixelSize_ = 0;
};

// The largest pixel size at which `characterCount` advances of the digit '0'
// fit the box's width and a line fits its height: how a panel sizes a text
// element's font from its box and character count. At least 1.
int32_t pixelSizeFilling(GlyphRasteriser& font, int32_t characterCount, int32_t boxWidth, int32_t boxHeight);

}  // namespace oxr::gaugehost
