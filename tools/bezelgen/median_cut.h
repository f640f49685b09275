// Reduces a set of colours to a few representative ones by median cut.
#pragma once

#include <cstdint>

#include "colour.h"

namespace oxr::bezelgen {

// Splits `count` colours into at most `maxBoxes` boxes, always cutting the
// box with the largest squared error at the median of its widest channel.
// Writes each colour's box into boxOf[count] and each box's mean colour into
// boxColour[maxBoxes]; returns the number of boxes made. Every box made holds
// at least one colour, so every returned colour is used. Deterministic: ties
// are broken by the colours' order.
int32_t medianCut(const FineRgb* colours, int32_t count, int32_t maxBoxes, int32_t* boxOf, Rgb* boxColour);

}  // namespace oxr::bezelgen
