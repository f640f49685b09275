#include "octagon_band.h"

#include <array>
#include <cstddef>

namespace oxr::bezelgen {

namespace {

// Distance of (x8, y8) inside each side's line, in 1/8 px; the diagonal sides
// in units of (dx + dy), i.e. sqrt(2) times the true distance. Both octagons
// are measured alike, so their ratio is exact.
std::array<int64_t, kSideCount> insideDistances(const Octagon& o, int32_t x8, int32_t y8) {
    const int64_t fromLeft = x8 - 8 * o.left;
    const int64_t fromRight = 8 * o.right - x8;
    const int64_t fromTop = y8 - 8 * o.top;
    const int64_t fromBottom = 8 * o.bottom - y8;
    const int64_t cut = o.cut8;
    return {fromTop,    fromRight + fromTop - cut,   fromRight, fromRight + fromBottom - cut,
            fromBottom, fromLeft + fromBottom - cut, fromLeft,  fromLeft + fromTop - cut};
}

}  // namespace

BandPosition bandPosition(const Octagon& outer, const Octagon& inner, int32_t x8, int32_t y8) {
    const auto dOuter = insideDistances(outer, x8, y8);
    const auto dInner = insideDistances(inner, x8, y8);
    int64_t best = INT64_MAX;
    int32_t bestSide = 0;
    for (int32_t s = 0; s < kSideCount; ++s) {
        const int64_t width = dOuter[static_cast<size_t>(s)] - dInner[static_cast<size_t>(s)];
        const int64_t across = dOuter[static_cast<size_t>(s)] * 65536 / width;
        if (across < best) {
            best = across;
            bestSide = s;
        }
    }
    return {static_cast<int32_t>(best), static_cast<Side>(bestSide)};
}

}  // namespace oxr::bezelgen
