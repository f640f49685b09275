// Integer-only noise for the bezel texture, so the picture is the same bytes
// on every compiler and machine.
#pragma once

#include <cstdint>

namespace oxr::bezelgen {

// Fixed seed of the artwork's noise; changing it redraws the texture.
inline constexpr uint32_t kArtSeed = 0x0BE2E15Au;

// Well-mixed 32-bit hash of a lattice point (a stateless PRNG).
uint32_t hashPoint(uint32_t seed, int32_t x, int32_t y);

// Smooth value noise: lattice values 0..1023 every `cell` units, blended with
// a smoothstep. x and y are in the same units as `cell`. Returns 0..1023.
int32_t valueNoise(uint32_t seed, int32_t x, int32_t y, int32_t cell);

}  // namespace oxr::bezelgen
