// Shading of a slotted, domed screw head lit from the upper left.
#pragma once

#include <cstdint>

#include "colour.h"

namespace oxr::bezelgen {

// Number of slot directions the screws can be turned to.
inline constexpr int32_t kSlotDirections = 4;

// Colour of a screw head at offset (dx8, dy8) from its centre, in 1/8 px;
// the point must lie on the head (dx^2 + dy^2 <= radiusSquared).
FineRgb shadeScrew(int32_t dx8, int32_t dy8, int32_t radiusSquared, int32_t slotDirection);

// Integer square root, rounded down.
int64_t isqrt(int64_t v);

}  // namespace oxr::bezelgen
