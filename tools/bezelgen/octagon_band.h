// Where a point lies across the frame band between two parallel octagons.
#pragma once

#include <cstdint>

#include "bezel_geometry.h"

namespace oxr::bezelgen {

// The eight sides of an octagon, clockwise from the top.
enum class Side : int32_t { Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, TopLeft };
inline constexpr int32_t kSideCount = 8;

struct BandPosition {
    // 0 on the outer outline, 65536 on the inner one; negative outside the
    // outer octagon, above 65536 inside the inner one.
    int32_t across;
    // The side whose strip of the band holds the point (mitred corners).
    Side side;
};

// Position of the point (x8, y8), in 1/8 px, in the band from `outer` in to
// `inner`. The two octagons must have parallel sides, inner inside outer.
BandPosition bandPosition(const Octagon& outer, const Octagon& inner, int32_t x8, int32_t y8);

}  // namespace oxr::bezelgen
