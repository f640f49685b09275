/*
 * Turns a seed and a point into noise by hashing the four corners of the cell around the point and
 * blending them by the point's eased position in that cell. No state is kept between calls.
 */
#include "fixed_noise.h"

namespace oxr::bezelgen {

uint32_t hashPoint(uint32_t seed, int32_t x, int32_t y) {
    uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x9E3779B1u);
    h ^= static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

namespace {

int32_t floorDiv(int32_t a, int32_t b) {
    const int32_t q = a / b;
    // Division truncates towards zero, so an inexact negative quotient moves down one: -1 / 48
    // gives 0 and becomes -1. Cells thus keep their width across zero.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// 3f^2 - 2f^3 with f in 0..1024.
int32_t smoothstep1024(int32_t f) {
    return static_cast<int32_t>((static_cast<int64_t>(f) * f * (3 * 1024 - 2 * f)) >> 20);
}

int32_t latticeValue(uint32_t seed, int32_t x, int32_t y) { return static_cast<int32_t>(hashPoint(seed, x, y) >> 22); }

}  // namespace

int32_t valueNoise(uint32_t seed, int32_t x, int32_t y, int32_t cell) {
    const int32_t cx = floorDiv(x, cell);
    const int32_t cy = floorDiv(y, cell);
    // With a positive cell the remainder is 0..cell-1, so the fraction stays within 0..1023.
    const int32_t fx = smoothstep1024((x - cx * cell) * 1024 / cell);
    const int32_t fy = smoothstep1024((y - cy * cell) * 1024 / cell);
    const int32_t v00 = latticeValue(seed, cx, cy);
    const int32_t v10 = latticeValue(seed, cx + 1, cy);
    const int32_t v01 = latticeValue(seed, cx, cy + 1);
    const int32_t v11 = latticeValue(seed, cx + 1, cy + 1);
    const int32_t top = v00 + (((v10 - v00) * fx) >> 10);
    const int32_t bottom = v01 + (((v11 - v01) * fx) >> 10);
    return top + (((bottom - top) * fy) >> 10);
}

}  // namespace oxr::bezelgen
