// Shading of the metal frame: a machined double frame lit from the upper left.
#pragma once

#include <cstdint>

#include "colour.h"
#include "octagon_band.h"

namespace oxr::bezelgen {

// How much each side's outward face turns to the light (1/1024): the light
// comes from above and a little to the left.
int32_t sideFacingLight(Side side);

// Colour of the frame at band position `pos`; x8, y8 (1/8 px) place the
// slow reflections that keep the metal from looking flat.
FineRgb shadeFrame(const BandPosition& pos, int32_t x8, int32_t y8);

}  // namespace oxr::bezelgen
