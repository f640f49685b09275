/*
 * Places one line of text in its element's box and draws it. The format bits and the font's
 * measurements give a left edge and a baseline, which the rasteriser then draws from.
 */
#include "text_painter.h"

namespace oxr::gaugehost {

PixelBox textBox(const oxr::TextElement& text) {
    return {text.header.position.x, text.header.position.y, text.boxSize.width, text.boxSize.height};
}

TextOrigin placeText(const PixelBox& box, uint32_t textFormat, int32_t textWidth, int32_t ascent, int32_t lineHeight) {
    const int64_t x = box.x, y = box.y, width = box.width, height = box.height;
    TextOrigin origin{x, y + ascent};
    if ((textFormat & oxr::kTextCentre) != 0)
        origin.x = x + (width - textWidth) / 2;
    else if ((textFormat & oxr::kTextRight) != 0)
        origin.x = x + width - textWidth;
    if ((textFormat & oxr::kTextSingleLine) != 0) {
        if ((textFormat & oxr::kTextVerticalCentre) != 0)
            origin.baseline = y + (height - lineHeight) / 2 + ascent;
        else if ((textFormat & oxr::kTextBottom) != 0)
            origin.baseline = y + height - lineHeight + ascent;
    }
    return origin;
}

void paintText(RgbaImage& surface, const oxr::TextElement& text, std::string_view line, const GlyphRasteriser& font) {
    const PixelBox box = textBox(text);
    // Erasing has to come before drawing, or it would cover the glyphs.
    if ((text.header.imageFlags & oxr::kImageErase) != 0) fillBox(surface, box, fromWin32Colour(text.backgroundColor));
    const TextOrigin origin = placeText(box, text.textFormat, font.textWidth(line), font.ascent(), font.lineHeight());
    font.draw(surface, line, origin.x, origin.baseline, fromWin32Colour(text.foregroundColor), box);
}

}  // namespace oxr::gaugehost
