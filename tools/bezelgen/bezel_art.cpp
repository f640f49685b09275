/*
 * Renders the bezel from 16 samples per pixel and reduces it to a palette of 256 colours. Each
 * pixel is first sorted into transparent, panel or drawn; panel pixels then get their colours from
 * the texture, near-white ones share one entry, and the others go through a median cut into the
 * entries still free. Until the end a pixel holds a provisional number, its colour's place in a
 * growing list. Palette indices exist only once that list has been sorted by brightness, so the
 * pixels are written last.
 */
#include "bezel_art.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "frame_shader.h"
#include "median_cut.h"
#include "octagon_band.h"
#include "panel_texture.h"
#include "screw_shader.h"

namespace oxr::bezelgen {

namespace {

// Screw heads in the cut-off corners of the frame, about 6.4 px in radius:
// pixels 1..14 or 137..150 across, 1..13 or 44..57 down. Sizes and the 1/8 px
// offsets leave exactly 1370 pixels transparent.
constexpr std::array<ScrewHead, 4> kScrews{{
    {8 * 8 - 1, 60 - 1, 2612, 0},
    {144 * 8 + 1, 60 - 1, 2612, 1},
    {8 * 8 - 1, 51 * 8 - 1, 2600, 2},
    {144 * 8 + 1, 51 * 8 - 1, 2600, 3},
}};

constexpr int32_t kSamplesPerSide = 4;  // 4 x 4 samples per pixel
constexpr int32_t kSamples = kSamplesPerSide * kSamplesPerSide;
// Fewest covered samples for a pixel to be drawn; fewer leave it transparent.
constexpr int32_t kMinCoveredSamples = 2;
// Darkest drawn channel: a drawn pixel is never the transparent black.
constexpr int32_t kDarkestDrawn = 8 * kFineOne;
// What the frame's inner bead drops onto, for pixels that straddle it.
constexpr FineRgb kPanelEdge{10 * kFineOne, 11 * kFineOne, 14 * kFineOne};
// Width of the frame's shadow on the panel, in 1/65536 of the band, where the
// side faces the light squarely.
constexpr int32_t kShadowWidth = 65536 * 3 / 10;

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

// Transparent pixels take index 0, Panel pixels wait for the texture to choose their colour, and
// Drawn pixels carry the averaged colour of their samples.
enum class PixelKind { Transparent, Panel, Drawn };

struct Sampled {
    PixelKind kind;
    FineRgb colour;  // for Drawn
    int32_t shadow;  // for Panel
};

// Classifies one pixel by its samples. Each sample is tested against the frame and panel outlines
// first, and against the screw heads only when it lies outside the frame.
Sampled samplePixel(int32_t x, int32_t y) {
    int32_t covered = 0;
    int32_t onPanel = 0;
    FineRgb sum{0, 0, 0};
    for (int32_t sy = 0; sy < kSamplesPerSide; ++sy) {
        for (int32_t sx = 0; sx < kSamplesPerSide; ++sx) {
            // A pixel is 8 units wide, so the samples sit in the middle of its quarters: pixel 10
            // is sampled at 81, 83, 85 and 87.
            const int32_t x8 = 8 * x + 1 + 2 * sx;
            const int32_t y8 = 8 * y + 1 + 2 * sy;
            FineRgb c{0, 0, 0};
            bool hit = false;
            const BandPosition pos = bandPosition(kFrameOutline, kPanelOutline, x8, y8);
            if (pos.across >= 65536) {
                c = kPanelEdge;
                hit = true;
                ++onPanel;
            } else if (pos.across >= 0) {
                c = shadeFrame(pos, x8, y8);
                hit = true;
            } else {
                for (const ScrewHead& s : kScrews) {
                    const int32_t dx = x8 - s.centreX8;
                    const int32_t dy = y8 - s.centreY8;
                    // Samples and screw centres both have odd coordinates, so dx and dy are even
                    // and the squared distance is a multiple of 4. A radiusSquared from 2612 to
                    // 2615 therefore covers the same samples.
                    if (dx * dx + dy * dy <= s.radiusSquared) {
                        c = shadeScrew(dx, dy, s.radiusSquared, s.slotDirection);
                        hit = true;
                    }
                }
            }
            if (hit) {
                ++covered;
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
            }
        }
    }
    // The outermost ring of pixels stays transparent whatever its samples hit.
    const bool border = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
    if (border || covered < kMinCoveredSamples) {
        return {PixelKind::Transparent, {}, 0};
    }
    // One sample off the panel is enough to make the pixel a drawn one, blended with kPanelEdge.
    if (onPanel == kSamples) {
        const BandPosition centre = bandPosition(kFrameOutline, kPanelOutline, 8 * x + 4, 8 * y + 4);
        const int32_t facing = std::max(0, sideFacingLight(centre.side));
        // The division comes first and leaves 19 per unit of facing. A facing of 1024 gives a
        // width of 19456; a depth of 9728, half of that, then gives a shadow of 512. The shadow
        // fades from 1024 at the panel's edge to 0 at the full width, and a side turned from the
        // light has width 0, which must not reach the division.
        const int32_t width = kShadowWidth / 1024 * facing;
        const int32_t depth = centre.across - 65536;
        const int32_t shadow =
            width <= 0 || depth >= width ? 0 : static_cast<int32_t>((int64_t{width - depth} * 1024) / width);
        return {PixelKind::Panel, {}, shadow};
    }
    // Divides by all 16 samples, so uncovered ones count as black and edges darken towards the
    // surround: 8 samples at level 200 and 8 misses give 100.
    const auto channel = [](int32_t total) { return std::max(kDarkestDrawn, total / kSamples); };
    return {PixelKind::Drawn, {channel(sum.r), channel(sum.g), channel(sum.b)}, 0};
}

// Near-whites become one pure white entry and so take no boxes from the median cut.
bool isWhite(const FineRgb& c) {
    constexpr int32_t kNearWhite = 252 * kFineOne;
    return c.r >= kNearWhite && c.g >= kNearWhite && c.b >= kNearWhite;
}

// Brightness times 1000, used only to compare colours.
int32_t luma(const Rgb& c) { return 299 * c.r + 587 * c.g + 114 * c.b; }

// The nearest colour to `c` not yet in `taken` (never black): median-cut
// boxes can round to the same 8-bit colour, and each entry should be its own.
Rgb uniqueColour(const std::vector<Rgb>& taken, Rgb c) {
    constexpr std::array<std::array<int32_t, 3>, 6> kSteps{
        {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};
    // Distance 0 tries the colour itself. If (40, 40, 40) is taken, (40, 40, 41) comes next; blue
    // moves first and green last, as they weigh least and most in luma. The search ends because
    // the six directions reach over 700 colours, more than a palette can take.
    for (int32_t distance = 0;; ++distance) {
        for (const auto& step : kSteps) {
            const auto channel = [&](uint8_t v, int32_t d) {
                return static_cast<uint8_t>(std::clamp(v + d * distance, 0, 255));
            };
            const Rgb candidate{channel(c.r, step[0]), channel(c.g, step[1]), channel(c.b, step[2])};
            if (candidate != kBlack && std::find(taken.begin(), taken.end(), candidate) == taken.end()) {
                return candidate;
            }
        }
    }
}

// Spare palette entries: mid greys that the picture does not use.
Rgb spareColour(const std::vector<Rgb>& taken, int32_t n) {
    // Starts at 96 for n = 0 and 120 for n = 1, and climbs by one while the grey is taken.
    for (int32_t grey = 96 + 24 * n;; ++grey) {
        const Rgb c{static_cast<uint8_t>(grey), static_cast<uint8_t>(grey), static_cast<uint8_t>(grey)};
        if (std::find(taken.begin(), taken.end(), c) == taken.end()) {
            return c;
        }
    }
}

}  // namespace

void drawBezel(BezelPicture& out) {
    std::vector<Sampled> sampled(static_cast<size_t>(kPixelCount));
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            sampled[static_cast<size_t>(y * kWidth + x)] = samplePixel(x, y);
        }
    }

    // Colours in use, each with the pixels that take it; black first.
    std::vector<Rgb> colours{kBlack};
    // Number 0 is black, so transparent pixels need no further step.
    std::vector<int32_t> colourOf(static_cast<size_t>(kPixelCount), 0);

    std::vector<PanelPixel> panel;
    std::vector<int32_t> panelPixelAt;
    std::vector<FineRgb> drawn;
    std::vector<int32_t> drawnPixelAt;
    bool whiteUsed = false;
    for (int32_t i = 0; i < kPixelCount; ++i) {
        const Sampled& s = sampled[static_cast<size_t>(i)];
        if (s.kind == PixelKind::Panel) {
            panel.push_back({i % kWidth, i / kWidth, s.shadow});
            panelPixelAt.push_back(i);
        } else if (s.kind == PixelKind::Drawn) {
            if (isWhite(s.colour)) {
                whiteUsed = true;
                colourOf[static_cast<size_t>(i)] = -1;  // resolved below
            } else {
                drawn.push_back(s.colour);
                drawnPixelAt.push_back(i);
            }
        }
    }

    std::vector<int32_t> panelColour(panel.size());
    texturePanel(panel.data(), static_cast<int32_t>(panel.size()), panelColour.data());
    // The texture numbers its colours from 0; this offset moves them past black in the list.
    const int32_t firstPanel = static_cast<int32_t>(colours.size());
    colours.insert(colours.end(), kPanelColours.begin(), kPanelColours.end());
    for (size_t k = 0; k < panel.size(); ++k) {
        colourOf[static_cast<size_t>(panelPixelAt[k])] = firstPanel + panelColour[k];
    }
    if (whiteUsed) {
        const int32_t white = static_cast<int32_t>(colours.size());
        colours.push_back(kWhite);
        // The -1 marks must be gone before the last loop, which uses these numbers as subscripts.
        std::replace(colourOf.begin(), colourOf.end(), -1, white);
    }

    // What black, the panel colours and white have left of the 252.
    const int32_t boxesWanted = kUsedPaletteEntries - static_cast<int32_t>(colours.size());
    std::vector<int32_t> boxOf(drawn.size());
    std::vector<Rgb> boxColour(static_cast<size_t>(std::max(boxesWanted, 0)));
    const int32_t boxes =
        medianCut(drawn.data(), static_cast<int32_t>(drawn.size()), boxesWanted, boxOf.data(), boxColour.data());
    const int32_t firstBox = static_cast<int32_t>(colours.size());
    for (int32_t b = 0; b < boxes; ++b) {
        // The list grows with each box, so a box colour also differs from the panel colours, white
        // and the boxes before it. Each box adds exactly one entry, which keeps firstBox + b
        // valid.
        colours.push_back(uniqueColour(colours, boxColour[static_cast<size_t>(b)]));
    }
    for (size_t k = 0; k < drawn.size(); ++k) {
        colourOf[static_cast<size_t>(drawnPixelAt[k])] = firstBox + boxOf[k];
    }

    // Palette: black, the used colours from dark to light, then spares.
    std::vector<int32_t> order(colours.size() - 1);
    for (size_t k = 0; k < order.size(); ++k) {
        // Leaves out number 0, so that black keeps index 0 however the others sort.
        order[k] = static_cast<int32_t>(k + 1);
    }
    // A stable sort keeps colours of equal luma in list order, so the output bytes do not depend
    // on the library's sort.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return luma(colours[static_cast<size_t>(a)]) < luma(colours[static_cast<size_t>(b)]);
    });
    std::vector<uint8_t> indexOf(colours.size(), kTransparentIndex);
    out.palette[kTransparentIndex] = kBlack;
    for (size_t k = 0; k < order.size(); ++k) {
        // The inverse of order: if order[0] is 7, colour 7 goes to palette entry 1 and indexOf[7]
        // becomes 1.
        indexOf[static_cast<size_t>(order[k])] = static_cast<uint8_t>(k + 1);
        out.palette[k + 1] = colours[static_cast<size_t>(order[k])];
    }
    std::vector<Rgb> taken(colours);
    if (!whiteUsed) {
        // Reserves white for the last entry, so that no spare grey takes it earlier.
        taken.push_back(kWhite);
    }
    for (size_t k = colours.size(); k < out.palette.size(); ++k) {
        const bool lastSpare = k + 1 == out.palette.size();
        out.palette[k] =
            (lastSpare && !whiteUsed) ? kWhite : spareColour(taken, static_cast<int32_t>(k - colours.size()));
        taken.push_back(out.palette[k]);
    }
    for (size_t i = 0; i < colourOf.size(); ++i) {
        out.pixels[i] = indexOf[static_cast<size_t>(colourOf[i])];
    }
}

}  // namespace oxr::bezelgen
