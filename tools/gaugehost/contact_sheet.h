// A contact sheet of a flight: its frames in a grid on a panel-grey ground,
// each captioned with its time, under a title line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyph_rasteriser.h"
#include "rgba_image.h"

namespace oxr::gaugehost {

struct SheetFrame {
    double time;  // seconds
    RgbaImage image;
};

// "25 s", "2.5 s", "0.25 s": the time with no more decimals than it needs (at most 2).
std::string timeCaption(double seconds);

// The number of columns that brings a grid of `count` cells of the given size
// closest to a 16:10 sheet.
int32_t sheetColumns(int32_t count, int32_t cellWidth, int32_t cellHeight);

// The size of the sheet composeContactSheet makes of `count` frames of the
// given size, in 64 bits so that a limit can be checked before it is drawn.
struct SheetSize {
    int64_t width = 0, height = 0;
};
SheetSize contactSheetSize(int32_t count, int32_t frameWidth, int32_t frameHeight, int32_t scale, int32_t lineHeight,
                           int32_t titleWidth);

// Frames enlarged `scale` times without smoothing; `captionFont` (antialiased
// or not) at whatever size it is set to.
RgbaImage composeContactSheet(const std::vector<SheetFrame>& frames, int32_t scale, const std::string& title,
                              const GlyphRasteriser& captionFont);

}  // namespace oxr::gaugehost
