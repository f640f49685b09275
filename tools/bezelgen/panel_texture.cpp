#include "panel_texture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "fixed_noise.h"

namespace oxr::bezelgen {

namespace {

// Lit panel shares, in 1/8 of the lit pixels, for kPanelColours[2..5].
constexpr std::array<int32_t, 4> kLitEighths{2, 1, 4, 1};
constexpr int32_t kFirstLitColour = 2;

// Mottle: broad blotches, smaller flecks and a little grain, 0 .. ~1023.
int32_t mottle(int32_t x, int32_t y) {
    const int32_t blotch = valueNoise(kArtSeed + 10, 8 * x, 8 * y, 8 * 6);
    const int32_t fleck = valueNoise(kArtSeed + 11, 8 * x, 8 * y, 8 * 2);
    const int32_t grain = static_cast<int32_t>(hashPoint(kArtSeed + 12, x, y) >> 22);
    return (blotch * 55 + fleck * 27 + grain * 18) / 100;
}

int32_t shadowColour(const PanelPixel& p) {
    const uint32_t coin = hashPoint(kArtSeed + 13, p.x, p.y) >> 22;  // 0..1023
    if (p.shadow > 600) {
        return coin < 512 ? 0 : 1;
    }
    // Thinning out: the darker colour less often towards the shadow's end.
    return coin < static_cast<uint32_t>(p.shadow * 2) ? 1 : 2;
}

}  // namespace

void texturePanel(const PanelPixel* pixels, int32_t count, int32_t* colourIndex) {
    std::vector<std::pair<int32_t, int32_t>> lit;  // (mottle, pixel)
    for (int32_t i = 0; i < count; ++i) {
        const PanelPixel& p = pixels[i];
        if (p.shadow > 200) {
            colourIndex[i] = shadowColour(p);
        } else {
            lit.emplace_back(mottle(p.x, p.y), i);
        }
    }
    std::sort(lit.begin(), lit.end());
    const int64_t n = static_cast<int64_t>(lit.size());
    int64_t start = 0;
    int64_t eighths = 0;
    for (size_t c = 0; c < kLitEighths.size(); ++c) {
        eighths += kLitEighths[c];
        const int64_t end = n * eighths / 8;
        for (int64_t k = start; k < end; ++k) {
            colourIndex[lit[static_cast<size_t>(k)].second] = kFirstLitColour + static_cast<int32_t>(c);
        }
        start = end;
    }
}

}  // namespace oxr::bezelgen
