// The dark panel: near-black with a faint blue cast and a mottled texture,
// drawn only in a few fixed palette colours.
#pragma once

#include <array>
#include <cstdint>

#include "colour.h"

namespace oxr::bezelgen {

// The panel's colours, darkest first. The first two are used only in the
// shadow the frame casts along the panel's upper and left edges.
inline constexpr std::array<Rgb, 6> kPanelColours{{
    {0, 0, 8},
    {8, 8, 8},
    {8, 8, 16},
    {8, 16, 16},
    {16, 16, 16},
    {16, 16, 24},
}};

// A pixel of the panel to colour.
struct PanelPixel {
    int32_t x;
    int32_t y;
    int32_t shadow;  // 0 (none) .. 1024 (deepest, hard against the frame)
};

// Picks a kPanelColours index for each pixel: the lit panel in fixed shares
// (a quarter (8,8,16), an eighth (8,16,16), a half (16,16,16), an eighth
// (16,16,24)) placed by smooth noise, the shadow in the darker colours.
void texturePanel(const PanelPixel* pixels, int32_t count, int32_t* colourIndex);

}  // namespace oxr::bezelgen
