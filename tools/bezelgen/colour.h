// Colours of the bezel artwork while it is drawn.
#pragma once

#include <cstdint>

namespace oxr::bezelgen {

// 8-bit RGB, as the palette holds it.
struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// RGB in 1/256 of an 8-bit step (0 .. 255*256), for blending without loss.
struct FineRgb {
    int32_t r;
    int32_t g;
    int32_t b;
};

inline constexpr int32_t kFineOne = 256;  // one 8-bit step in FineRgb units

// One stop of a tone ramp: the colour at a level (0..255 in FineRgb units).
struct RampStop {
    int32_t level;
    Rgb colour;
};

// Colour at `level` (FineRgb units) on a ramp of stops in rising level order;
// linear between stops, clamped at the ends.
FineRgb rampColour(const RampStop* stops, int32_t count, int32_t level);

// Rounds to the nearest 8-bit colour.
Rgb roundToRgb(const FineRgb& c);

}  // namespace oxr::bezelgen
