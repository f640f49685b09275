/*
 * Measures and draws text from glyphs that FreeType makes once per character and pixel size.
 * Widths come from measured(), a load without rendering; drawing uses rendered(), which copies the
 * bitmap out and splits it into runs of covered pixels. Both are const yet fill the mutable
 * glyphs_ and reuse the face's single glyph slot, so one object must not be used from two threads
 * at once. Setting another pixel size empties the kept glyphs.
 */
#include "glyph_rasteriser.h"

#include <ft2build.h>

#include <algorithm>
#include FT_FREETYPE_H

#include "common/tool_error.h"

namespace oxr::gaugehost {

GlyphRasteriser::GlyphRasteriser(const FontFile& font, GlyphShading shading) : shading_(shading) {
    if (FT_Init_FreeType(&library_) != 0) throw tools::ToolError("FreeType cannot start");
    // The destructor does not run for a constructor that throws, so the library is released here
    // by hand.
    if (FT_New_Face(library_, font.path.c_str(), font.faceIndex, &face_) != 0) {
        FT_Done_FreeType(library_);
        throw tools::ToolError("FreeType cannot open font " + font.path);
    }
    setPixelSize(16);
}

GlyphRasteriser::~GlyphRasteriser() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

void GlyphRasteriser::setPixelSize(int32_t pixels) {
    if (pixels != pixelSize_)
        for (Glyph& glyph : glyphs_) glyph = Glyph{};
    pixelSize_ = pixels;
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
}

bool GlyphRasteriser::loadGlyph(char c, bool render) const {
    const FT_Int32 target = shading_ == GlyphShading::TwoLevel ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    FT_Int32 flags = target | (render ? FT_LOAD_RENDER : 0);
    if (render && shading_ == GlyphShading::TwoLevel) flags |= FT_LOAD_MONOCHROME;
    // Without the cast, a byte above 127 in a signed char would turn into a huge character code.
    return FT_Load_Char(face_, static_cast<unsigned char>(c), flags) == 0;
}

const GlyphRasteriser::Glyph& GlyphRasteriser::measured(char c) const {
    Glyph& glyph = glyphs_[static_cast<unsigned char>(c)];
    if (!glyph.measured) {
        // Advances come in 64ths of a pixel and are rounded to the nearest whole one: 614 gives
        // 646 >> 6 = 10. A failed load is kept as 0 and not tried again.
        glyph.advance = loadGlyph(c, false) ? static_cast<int32_t>((face_->glyph->advance.x + 32) >> 6) : 0;
        glyph.measured = true;
    }
    return glyph;
}

const GlyphRasteriser::Glyph& GlyphRasteriser::rendered(char c) const {
    Glyph& glyph = glyphs_[static_cast<unsigned char>(c)];
    if (glyph.rendered) return glyph;
    // Set before the load, so that a character that fails is tried once per size and then skipped.
    glyph.rendered = true;
    glyph.drawable = loadGlyph(c, true);
    if (!glyph.drawable) return glyph;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.penAdvance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.rows = static_cast<int32_t>(bitmap.rows);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
    for (int32_t row = 0; row < glyph.rows; ++row) {
        // Lines lie pitch bytes apart, which need not equal the width: a mono line packs eight
        // pixels a byte, so column 10 is byte 1, mask 0x20.
        const uint8_t* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* kept = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
        for (int32_t column = 0; column < glyph.width; ++column)
            kept[column] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                               ? ((line[column >> 3] & (0x80u >> (column & 7))) != 0 ? 255 : 0)
                               : line[column];
        for (int32_t column = 0; column < glyph.width;) {
            if (kept[column] == 0) {
                ++column;
                continue;
            }
            const int32_t first = column;
            while (column < glyph.width && kept[column] != 0) ++column;
            glyph.runs.push_back({row, first, column});
        }
    }
    return glyph;
}

int32_t GlyphRasteriser::advance(char c) const { return measured(c).advance; }

int32_t GlyphRasteriser::textWidth(std::string_view text) const {
    int32_t width = 0;
    for (char c : text) width += advance(c);
    return width;
}

int32_t GlyphRasteriser::ascent() const { return static_cast<int32_t>((face_->size->metrics.ascender + 63) >> 6); }

int32_t GlyphRasteriser::lineHeight() const {
    // The descender is negative below the baseline, so it is negated before rounding up: -200
    // gives 263 >> 6 = 4.
    return ascent() + static_cast<int32_t>((-face_->size->metrics.descender + 63) >> 6);
}

void GlyphRasteriser::draw(RgbaImage& image, std::string_view text, int64_t x, int64_t baseline, Rgba colour,
                           const PixelBox& clip) const {
    // The pixels that may change: in the clip and in the image.
    const int64_t clipLeft = std::max<int64_t>(clip.x, 0), clipRight = std::min<int64_t>(clip.right(), image.width);
    const int64_t clipTop = std::max<int64_t>(clip.y, 0), clipBottom = std::min<int64_t>(clip.bottom(), image.height);
    for (char c : text) {
        const Glyph& glyph = rendered(c);
        if (!glyph.drawable) continue;
        // FreeType counts top upwards from the baseline while image rows count downwards: baseline
        // 20 and top 9 start at row 11.
        const int64_t left = x + glyph.left, top = baseline - glyph.top;
        for (const Glyph::Run& run : glyph.runs) {
            const int64_t y = top + run.row;
            if (y < clipTop || y >= clipBottom) continue;
            const int64_t first = std::max<int64_t>(left + run.first, clipLeft);
            const int64_t end = std::min<int64_t>(left + run.end, clipRight);
            if (first >= end) continue;
            Rgba* pixel = &image.at(static_cast<int32_t>(first), static_cast<int32_t>(y));
            if (shading_ == GlyphShading::TwoLevel) {
                std::fill_n(pixel, end - first, colour);
                continue;
            }
            const uint8_t* kept = glyph.coverage.data() + static_cast<size_t>(run.row) * glyph.width + (first - left);
            for (int64_t px = first; px < end; ++px, ++pixel, ++kept) {
                const uint32_t coverage = *kept;
                auto mix = [&](uint8_t over, uint8_t under) {
                    // The 127 rounds to nearest: 200 over 100 at coverage 128 is 38427 / 255 =
                    // 150.
                    return static_cast<uint8_t>((over * coverage + under * (255u - coverage) + 127u) / 255u);
                };
                Rgba& p = *pixel;
                // Alpha moves towards 255 with the coverage and never drops; colour.a plays no
                // part here.
                p = {mix(colour.r, p.r), mix(colour.g, p.g), mix(colour.b, p.b), std::max(p.a, mix(255, p.a))};
            }
        }
        x += glyph.penAdvance;
    }
}

// Tries each size up to the box height without stopping at the first misfit, since hinted, rounded
// metrics need not grow evenly; the last size that fits wins. The result is 1 when none fits or
// the box has no height. The font is left at the chosen size.
int32_t pixelSizeFilling(GlyphRasteriser& font, int32_t characterCount, int32_t boxWidth, int32_t boxHeight) {
    int32_t best = 1;
    for (int32_t size = 1; size <= boxHeight; ++size) {
        font.setPixelSize(size);
        if (characterCount * font.advance('0') <= boxWidth && font.lineHeight() <= boxHeight) best = size;
    }
    font.setPixelSize(best);
    return best;
}

}  // namespace oxr::gaugehost
