// Layout of the bezel picture: the 152 x 59 face of the gauge.
// Pixel (x, y) covers the square [x, x+1) x [y, y+1); edges below are in
// whole pixels of that continuous plane, y growing downwards.
#pragma once

#include <cstdint>

#include "common/pixel_box.h"

namespace oxr::bezelgen {

inline constexpr int32_t kWidth = 152;
inline constexpr int32_t kHeight = 59;
inline constexpr int32_t kPixelCount = kWidth * kHeight;
inline constexpr int32_t kPaletteSize = 256;

// An octagon: the box [left, right) x [top, bottom) with its corners cut off at
// 45 degrees, keeping (x - left) + (y - top) >= cut8 / 8 at the top-left
// corner and the mirror of that at the other three.
struct Octagon {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t cut8;
};

// Outer outline of the metal frame: pixels 6..145 by 2..56, wholly covered on
// the top and bottom from x 25 to 126 (x 24 and 127 mostly), on the sides from
// y 21 to 37.
inline constexpr Octagon kFrameOutline{6, 2, 146, 57, 150};
// The dark panel the frame borders: pixels 11..140 by 7..51, the top and
// bottom rows wholly panel from x 25 to 126. Its corners are cut 5 px further
// along x than the frame's, as a pixel artist would offset a 45-degree edge.
inline constexpr Octagon kPanelOutline{11, 7, 141, 52, 108};

// Screw heads in the four cut-off corners. Centres and radius in 1/8 px; the
// head covers the points within sqrt(radiusSquared) of its centre.
struct ScrewHead {
    int32_t centreX8;
    int32_t centreY8;
    int32_t radiusSquared;
    int32_t slotDirection;  // index into the slot direction table
};

// The readout's text box (the host draws the text there): 110 x 29 pixels
// from (21, 15), pixels 21..130 by 15..43.
using tools::PixelBox;
inline constexpr PixelBox kTextBox{21, 15, 110, 29};

}  // namespace oxr::bezelgen
