// Draws a text element as a Win32 panel does: the box erased with the
// background colour, then the line of text in the foreground colour, placed
// by the element's text format and clipped to the box.
#pragma once

#include <string_view>

#include "abi/element_records.h"
#include "glyph_rasteriser.h"
#include "rgba_image.h"

namespace oxr::gaugehost {

// The element's box in gauge pixels.
PixelBox textBox(const oxr::TextElement& text);

// Where the text's left end and baseline go in the box, by the Win32 format
// bits: left, centre or right; top, vertical centre or bottom (single line).
// In 64 bits: the box's position and size are the module's, anywhere in the
// 32-bit range.
struct TextOrigin {
    int64_t x, baseline;
};
TextOrigin placeText(const PixelBox& box, uint32_t textFormat, int32_t textWidth, int32_t ascent, int32_t lineHeight);

// Draws `line` (the text up to its terminator) for the element into `surface`.
void paintText(RgbaImage& surface, const oxr::TextElement& text, std::string_view line, const GlyphRasteriser& font);

}  // namespace oxr::gaugehost
