/*
 * Opens one font face with FreeType, measures its characters and paints them into an image.
 * Measuring and drawing load glyphs with the same hinting target and round advances alike, so
 * textWidth agrees with how far draw moves. The face holds shared state: setPixelSize sets the
 * metrics, and each load overwrites its single glyph slot, even in const methods, so one object
 * must not serve two threads at once.
 */
#include "glyph_rasteriser.h"

#include <ft2build.h>

#include <algorithm>
#include FT_FREETYPE_H

#include "common/tool_error.h"

namespace oxr::gaugehost {

GlyphRasteriser::GlyphRasteriser(const FontFile& font, GlyphShading shading) : shading_(shading) {
    if (FT_Init_FreeType(&library_) != 0) throw tools::ToolError("FreeType cannot start");
    if (FT_New_Face(library_, font.path.c_str(), font.faceIndex, &face_) != 0) {
        // Freed by hand, since the destructor does not run when the constructor throws.
        FT_Done_FreeType(library_);
        throw tools::ToolError("FreeType cannot open font " + font.path);
    }
    setPixelSize(16);
}

GlyphRasteriser::~GlyphRasteriser() {
    // The face goes first: FT_Done_FreeType also destroys the library's faces, so the other order
    // would use a freed one.
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

void GlyphRasteriser::setPixelSize(int32_t pixels) {
    pixelSize_ = pixels;
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
}

bool GlyphRasteriser::loadGlyph(char c, bool render) const {
    const FT_Int32 target = shading_ == GlyphShading::TwoLevel ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    FT_Int32 flags = target | (render ? FT_LOAD_RENDER : 0);
    if (render && shading_ == GlyphShading::TwoLevel) flags |= FT_LOAD_MONOCHROME;
    // Without the cast a byte such as 0xE9 could be negative and turn into a huge character code.
    return FT_Load_Char(face_, static_cast<unsigned char>(c), flags) == 0;
}

int32_t GlyphRasteriser::advance(char c) const {
    // Advances are in 64ths of a pixel, rounded to the nearest: 480 (7.5) gives 8 and 479 gives 7.
    // A glyph that fails to load counts 0, as draw skips it without moving.
    return loadGlyph(c, false) ? static_cast<int32_t>((face_->glyph->advance.x + 32) >> 6) : 0;
}

int32_t GlyphRasteriser::textWidth(std::string_view text) const {
    int32_t width = 0;
    for (char c : text) width += advance(c);
    return width;
}

int32_t GlyphRasteriser::ascent() const { return static_cast<int32_t>((face_->size->metrics.ascender + 63) >> 6); }

int32_t GlyphRasteriser::lineHeight() const {
    // The descender is negative below the baseline, so it is negated and then rounded up: -200
    // gives 263 >> 6, which is 4.
    return ascent() + static_cast<int32_t>((-face_->size->metrics.descender + 63) >> 6);
}

void GlyphRasteriser::draw(RgbaImage& image, std::string_view text, int64_t x, int64_t baseline, Rgba colour,
                           const PixelBox& clip) const {
    for (char c : text) {
        if (!loadGlyph(c, true)) continue;
        const FT_GlyphSlot glyph = face_->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const int64_t left = x + glyph->bitmap_left, top = baseline - glyph->bitmap_top;
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
            const uint8_t* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (uint32_t column = 0; column < bitmap.width; ++column) {
                const int64_t px = left + column, py = top + row;
                // Tested in 64 bits before the casts below, so text partly or wholly outside the
                // image is cut off.
                if (!clip.contains(px, py) || !image.contains(px, py)) continue;
                uint32_t coverage = 0;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    coverage = (line[column >> 3] & (0x80u >> (column & 7))) != 0 ? 255 : 0;
                else
                    coverage = line[column];
                if (coverage == 0) continue;
                Rgba& p = image.at(static_cast<int32_t>(px), static_cast<int32_t>(py));
                if (shading_ == GlyphShading::TwoLevel) {
                    p = colour;
                } else {
                    auto mix = [&](uint8_t over, uint8_t under) {
                        // Adding 127 rounds to the nearest: 200 over 100 at coverage 128 is 38427
                        // / 255, giving 150.
                        return static_cast<uint8_t>((over * coverage + under * (255u - coverage) + 127u) / 255u);
                    };
                    p = {mix(colour.r, p.r), mix(colour.g, p.g), mix(colour.b, p.b), std::max(p.a, mix(255, p.a))};
                }
            }
        }
        x += static_cast<int32_t>((glyph->advance.x + 32) >> 6);
    }
}

int32_t pixelSizeFilling(GlyphRasteriser& font, int32_t characterCount, int32_t boxWidth, int32_t boxHeight) {
    int32_t best = 1;
    // Tries every size instead of stopping at the first that fails, because hinted, rounded
    // metrics need not grow evenly. If none fits, 1 remains.
    for (int32_t size = 1; size <= boxHeight; ++size) {
        font.setPixelSize(size);
        if (characterCount * font.advance('0') <= boxWidth && font.lineHeight() <= boxHeight) best = size;
    }
    // The loop leaves the font at the last size tried, so the chosen one is set again.
    font.setPixelSize(best);
    return best;
}

}  // namespace oxr::gaugehost
