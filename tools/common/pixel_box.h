// A rectangle of whole pixels, x to the right and y downwards.
#pragma once

#include <cstdint>

namespace tools {

// x, y of the top-left pixel, then the size in pixels: the box holds the
// pixels x to x + width - 1 and y to y + height - 1.
struct PixelBox {
    int32_t x = 0, y = 0, width = 0, height = 0;

    constexpr int32_t right() const { return x + width; }    // one past the last column
    constexpr int32_t bottom() const { return y + height; }  // one past the last row
    constexpr bool contains(int32_t px, int32_t py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

}  // namespace tools
