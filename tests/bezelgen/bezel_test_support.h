// Shared fixture data for the bezel tests: the picture, drawn once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "bezelgen/bezel_art.h"
#include "bezelgen/panel_texture.h"

namespace oxr::test {

// Names a table-driven case by its `name` field in test output.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline const bezelgen::BezelPicture& picture() {
    static const bezelgen::BezelPicture drawn = [] {
        bezelgen::BezelPicture p{};
        bezelgen::drawBezel(p);
        return p;
    }();
    return drawn;
}

inline bezelgen::Rgb colourAt(int32_t x, int32_t y) {
    const bezelgen::BezelPicture& p = picture();
    return p.palette[p.pixels[static_cast<size_t>(y * bezelgen::kWidth + x)]];
}

inline bool isBlack(const bezelgen::Rgb& c) { return c == bezelgen::Rgb{0, 0, 0}; }

inline bool isPanelColour(const bezelgen::Rgb& c) {
    return std::find(bezelgen::kPanelColours.begin(), bezelgen::kPanelColours.end(), c) !=
           bezelgen::kPanelColours.end();
}

}  // namespace oxr::test
