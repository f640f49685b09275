// Draws the gauge's bezel: a machined octagonal double frame round a dark
// panel, with a screw head in each cut-off corner, on a pure-black surround
// that the host leaves transparent.
#pragma once

#include <array>
#include <cstdint>

#include "bezel_geometry.h"
#include "colour.h"

namespace oxr::bezelgen {

struct BezelPicture {
    std::array<uint8_t, kPixelCount> pixels;  // palette indices, top row first
    std::array<Rgb, kPaletteSize> palette;
};

// Index of pure black, the transparent surround, in the picture's palette.
inline constexpr uint8_t kTransparentIndex = 0;
// How many of the palette's entries the picture uses; the rest are spare.
inline constexpr int32_t kUsedPaletteEntries = 252;

// Draws the picture and its own palette into `out`. Pure function of nothing:
// the same bytes on every call.
void drawBezel(BezelPicture& out);

}  // namespace oxr::bezelgen
