/*
 * Blends ramp colours in 1/256 of an 8-bit step and leaves rounding to a separate last call, so
 * that sums and averages in between keep their fractions.
 */
#include "colour.h"

namespace oxr::bezelgen {

namespace {

int32_t lerp(int32_t a, int32_t b, int32_t f, int32_t span) {
    // Across a full ramp the product can reach 65280 * 65280, beyond 32 bits.
    return a + static_cast<int32_t>(static_cast<int64_t>(b - a) * f / span);
}

uint8_t roundChannel(int32_t fine) {
    const int32_t v = (fine + kFineOne / 2) / kFineOne;
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

FineRgb rampColour(const RampStop* stops, int32_t count, int32_t level) {
    const auto fine = [](const Rgb& c) { return FineRgb{c.r * kFineOne, c.g * kFineOne, c.b * kFineOne}; };
    if (level <= stops[0].level) {
        return fine(stops[0].colour);
    }
    for (int32_t i = 1; i < count; ++i) {
        const RampStop& hi = stops[i];
        // A level equal to a stop moves on to the next pair, so span is above zero even where two
        // stops share a level.
        if (level < hi.level) {
            const RampStop& lo = stops[i - 1];
            const int32_t span = hi.level - lo.level;
            const int32_t f = level - lo.level;
            const FineRgb a = fine(lo.colour);
            const FineRgb b = fine(hi.colour);
            return {lerp(a.r, b.r, f, span), lerp(a.g, b.g, f, span), lerp(a.b, b.b, f, span)};
        }
    }
    return fine(stops[count - 1].colour);
}

Rgb roundToRgb(const FineRgb& c) { return {roundChannel(c.r), roundChannel(c.g), roundChannel(c.b)}; }

}  // namespace oxr::bezelgen
