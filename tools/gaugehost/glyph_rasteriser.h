// Draws lines of text with FreeType into an RGBA image, one font at one
// pixel size. Text bytes are taken as Latin-1, as the gauge writes plain
// ASCII. Each character is loaded and rasterised once per pixel size, on its
// first use, and kept (one glyph per byte value at the most), so that a
// readout changing at every update costs no more FreeType calls than a
// steady one: its text is composed from the kept glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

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

    // A new size forgets the glyphs kept at the old one.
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
    // What FreeType gave for one character at the current size. The advance
    // is kept from a load without rendering (what the widths add up) and
    // from the rendered load (what moves the pen), as each was taken before.
    struct Glyph {
        bool measured = false;  // advance known
        bool rendered = false;  // the rest known
        int32_t advance = 0;    // 0 when FreeType cannot load the character
        bool drawable = false;  // the rendered load succeeded
        int32_t penAdvance = 0;
        int32_t left = 0, top = 0;  // bitmap's top-left from the pen, y up
        int32_t width = 0, rows = 0;
        std::vector<uint8_t> coverage;  // rows of width, 0 (none) to 255
        // The runs of pixels with some coverage, row by row: what drawing visits.
        struct Run {
            int32_t row, first, end;  // columns first to end - 1
        };
        std::vector<Run> runs;
    };

    bool loadGlyph(char c, bool render) const;
    const Glyph& measured(char c) const;
    const Glyph& rendered(char c) const;

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    GlyphShading shading_;
    int32_t pixelSize_ = 0;
    mutable std::array<Glyph, 256> glyphs_;  // by the character's byte, at pixelSize_
};

// The largest pixel size at which `characterCount` advances of the digit '0'
// fit the box's width and a line fits its height: how a panel sizes a text
// element's font from its box and character count. At least 1.
int32_t pixelSizeFilling(GlyphRasteriser& font, int32_t characterCount, int32_t boxWidth, int32_t boxHeight);

}  // namespace oxr::gaugehost
