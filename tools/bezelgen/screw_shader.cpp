#include "screw_shader.h"

#include <array>
#include <cstddef>

namespace oxr::bezelgen {

namespace {

// Direction to the light in the picture plane, (-0.5, -0.866), in 1/1024.
constexpr int32_t kLightX = -512;
constexpr int32_t kLightY = -887;

// Unit vectors along each slot, in 1/1024 (the screws sit at odd angles, as
// fitted ones do).
struct Direction {
    int32_t x;
    int32_t y;
};
constexpr std::array<Direction, kSlotDirections> kSlots{{
    {887, 512},   // 30 degrees
    {-350, 962},  // 110 degrees
    {265, 989},   // 75 degrees
    {962, -350},  // -20 degrees
}};

// Blued dark steel, its highlights slightly warm like the frame's.
constexpr std::array<RampStop, 6> kSteelRamp{{
    {0 * kFineOne, {10, 10, 12}},
    {30 * kFineOne, {30, 31, 35}},
    {60 * kFineOne, {58, 59, 65}},
    {120 * kFineOne, {118, 117, 124}},
    {205 * kFineOne, {205, 197, 205}},
    {255 * kFineOne, {238, 233, 238}},
}};

}  // namespace

int64_t isqrt(int64_t v) {
    if (v <= 0) {
        return 0;
    }
    int64_t r = 0;
    int64_t bit = int64_t{1} << 62;
    while (bit > v) {
        bit >>= 2;
    }
    while (bit != 0) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

FineRgb shadeScrew(int32_t dx8, int32_t dy8, int32_t radiusSquared, int32_t slotDirection) {
    const int32_t r8 = static_cast<int32_t>(isqrt(radiusSquared));
    const int64_t rho = isqrt(int64_t{dx8} * dx8 + int64_t{dy8} * dy8);
    const int64_t rhoPer1024 = rho * 1024 / r8;  // 0 .. 1024 from centre to rim
    // How far the outward direction at this point turns to the light, -1024 .. 1024.
    const int64_t towardLight = rho == 0 ? 0 : (int64_t{dx8} * kLightX + int64_t{dy8} * kLightY) / rho;

    int64_t level = 0;
    if (rhoPer1024 > 740) {
        // Chamfered rim: bright on the lit arc, deep on the far one.
        level = 36 * kFineOne + towardLight * 130 * kFineOne / 1024;
    } else {
        // Shallow dome.
        level = 15 * kFineOne + towardLight * rhoPer1024 / 1024 * 40 * kFineOne / 1024;
        // Specular spot up and left of the centre.
        const int64_t sx = dx8 + int64_t{r8} * 180 / 1024;
        const int64_t sy = dy8 + int64_t{r8} * 310 / 1024;
        const int64_t spread = int64_t{r8} * 340 / 1024;
        const int64_t falloff = 1024 - (sx * sx + sy * sy) * 1024 / (spread * spread);
        if (falloff > 0) {
            level += falloff * falloff / 1024 * 215 * kFineOne / 1024;
        }
    }

    // The slot: a dark cut through the centre whose wall facing the light
    // catches a little of it.
    const Direction& slot = kSlots[static_cast<size_t>(slotDirection % kSlotDirections)];
    const int64_t along = (int64_t{dx8} * slot.x + int64_t{dy8} * slot.y) / 1024;
    const int64_t across = (-int64_t{dx8} * slot.y + int64_t{dy8} * slot.x) / 1024;
    const int64_t halfWidth = 6;  // 3/4 px
    if (across > -halfWidth && across < halfWidth && along * along * 1024 < int64_t{r8} * r8 * 680) {
        const int64_t lightAcross = (-int64_t{kLightX} * slot.y + int64_t{kLightY} * slot.x) / 1024;
        const bool farWall = (across * lightAcross) < 0 && (across > 2 || across < -2);
        level = farWall ? 64 * kFineOne : 10 * kFineOne;
    }

    const int32_t clamped = static_cast<int32_t>(level < 0 ? 0 : (level > 255 * kFineOne ? 255 * kFineOne : level));
    return rampColour(kSteelRamp.data(), static_cast<int32_t>(kSteelRamp.size()), clamped);
}

}  // namespace oxr::bezelgen
