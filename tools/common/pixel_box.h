// A rectangle of whole pixels, x to the right and y downwards.
#pragma once

#include <cstdint>

namespace oxr::tools {

// x, y of the top-left pixel, then the size in pixels: the box holds the
// pixels x to x + width - 1 and y to y + height - 1. Its edges are sums of
// two 32-bit values, so they are worked out in 64 bits.
struct PixelBox {
    int32_t x = 0, y = 0, width = 0, height = 0;

    constexpr int64_t right() const { return int64_t{x} + width; }    // one past the last column
    constexpr int64_t bottom() const { return int64_t{y} + height; }  // one past the last row
    constexpr bool contains(int64_t px, int64_t py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

}  // namespace oxr::tools
