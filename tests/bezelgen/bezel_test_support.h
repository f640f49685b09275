// Shared fixture data for the bezel tests: the picture, drawn once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "bezelgen/bezel_art.h"
#include "bezelgen/panel_texture.h"

namespace bezel::test {

// Names a table-driven case by its `name` field in test output.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline const BezelPicture& picture() {
    static const BezelPicture drawn = [] {
        BezelPicture p{};
        drawBezel(p);
        return p;
    }();
    return drawn;
}

inline Rgb colourAt(int32_t x, int32_t y) {
    const BezelPicture& p = picture();
    return p.palette[p.pixels[static_cast<size_t>(y * kWidth + x)]];
}

inline bool isBlack(const Rgb& c) { return c == Rgb{0, 0, 0}; }

inline bool isPanelColour(const Rgb& c) {
    return std::find(kPanelColours.begin(), kPanelColours.end(), c) != kPanelColours.end();
}

}  // namespace bezel::test
