// The drawn picture: transparent surround, frame, panel, screws and palette.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "bezel_test_support.h"
#include "support/short_diff.h"

namespace oxr::bezelgen {
namespace {

// Lets the test output name table cases (found by argument lookup here).
using test::PrintTo;

// Checks the drawn bezel against fixed numbers: the count of transparent pixels, where frame,
// panel and screws begin and end, their mean colours, and the palette's use. The tests read one
// shared picture, drawn by test::picture() at first use, so they can run in any order. Pixels are
// sorted into parts by place, with centreInside for the octagons and screwOf for the screws, or by
// colour. An Extent starts inverted, so its first add sets all four limits, and one that got no
// pixel equals no expected box.
struct Extent {
    int32_t x0 = kWidth;
    int32_t y0 = kHeight;
    int32_t x1 = -1;
    int32_t y1 = -1;
    void add(int32_t x, int32_t y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    friend bool operator==(const Extent&, const Extent&) = default;
};

void PrintTo(const Extent& e, std::ostream* os) {
    *os << "x " << e.x0 << ".." << e.x1 << ", y " << e.y0 << ".." << e.y1;
}

// Whether the centre of pixel (x, y) lies inside the octagon.
bool centreInside(const Octagon& o, int32_t x, int32_t y) {
    // Works in eighths of a pixel so that centres stay whole numbers. With o.left at 6, pixel 6
    // gives l = 52 - 48 = 4 and is inside; pixel 5 gives -4 and is not.
    const int32_t cx = 8 * x + 4;
    const int32_t cy = 8 * y + 4;
    const int32_t l = cx - 8 * o.left;
    const int32_t r = 8 * o.right - cx;
    const int32_t t = cy - 8 * o.top;
    const int32_t b = 8 * o.bottom - cy;
    // A corner is cut along the line where the distances to its two sides add up to cut8, so one
    // sum per corner tests the slope. A centre exactly on a slope counts as inside.
    return l > 0 && r > 0 && t > 0 && b > 0 && l + t >= o.cut8 && r + t >= o.cut8 && l + b >= o.cut8 && r + b >= o.cut8;
}

struct Mean {
    int64_t r = 0, g = 0, b = 0, n = 0;
    void add(const Rgb& c) {
        r += c.r;
        g += c.g;
        b += c.b;
        ++n;
    }
};

// The four screw heads' boxes, as they should be.
constexpr std::array<PixelBox, 4> kScrewBoxes{{{1, 1, 14, 13}, {137, 1, 14, 13}, {1, 44, 14, 14}, {137, 44, 14, 14}}};

// The screw whose head the drawn pixel (x, y) belongs to, or -1: its centre
// within 7.25 px of the head's centre (the frame's nearest pixels are 7.4 px
// or more away).
int32_t screwOf(int32_t x, int32_t y) {
    // In eighths of a pixel and in the order of kScrewBoxes, because PartsSpanTheirLaidOutExtents
    // matches the two by index: 1152 / 8 is 144, the middle of a box 14 wide that starts at 137.
    constexpr std::array<std::array<int32_t, 2>, 4> kCentres8{{{64, 60}, {1152, 60}, {64, 408}, {1152, 408}}};
    for (size_t s = 0; s < kCentres8.size(); ++s) {
        const int32_t dx = 8 * x + 4 - kCentres8[s][0];
        const int32_t dy = 8 * y + 4 - kCentres8[s][1];
        // 58 is 7.25 px in eighths. Pixel (1, 7) has dx -52 and belongs to screw 0; (0, 7) has dx
        // -60 and does not. The disc also takes in (7, 0), above the head's box, so callers must
        // rule out black pixels themselves.
        if (dx * dx + dy * dy <= 58 * 58) {
            return static_cast<int32_t>(s);
        }
    }
    return -1;
}

TEST(BezelPicture, SurroundIsExactly1370PureBlackPixels) {
    int32_t black = 0;
    for (int32_t i = 0; i < kPixelCount; ++i) {
        // Counted by colour, not by index; the two agree because the palette holds black once, at
        // kTransparentIndex, as the palette test checks.
        black += test::isBlack(test::picture().palette[test::picture().pixels[static_cast<size_t>(i)]]) ? 1 : 0;
    }
    EXPECT_EQ(black, 1370);
}

TEST(BezelPicture, OutermostRowsAndColumnsArePureBlack) {
    for (int32_t x = 0; x < kWidth; ++x) {
        EXPECT_TRUE(test::isBlack(test::colourAt(x, 0))) << "x " << x;
        EXPECT_TRUE(test::isBlack(test::colourAt(x, kHeight - 1))) << "x " << x;
    }
    for (int32_t y = 0; y < kHeight; ++y) {
        EXPECT_TRUE(test::isBlack(test::colourAt(0, y))) << "y " << y;
        EXPECT_TRUE(test::isBlack(test::colourAt(kWidth - 1, y))) << "y " << y;
    }
}

TEST(BezelPicture, NoPureBlackInsideTheFrame) {
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (centreInside(kFrameOutline, x, y)) {
                EXPECT_FALSE(test::isBlack(test::colourAt(x, y))) << x << "," << y;
            }
        }
    }
}

TEST(BezelPicture, EveryTextBoxPixelIsANonBlackPanelColour) {
    for (int32_t y = kTextBox.y; y < kTextBox.bottom(); ++y) {
        for (int32_t x = kTextBox.x; x < kTextBox.right(); ++x) {
            const Rgb c = test::colourAt(x, y);
            EXPECT_TRUE(test::isPanelColour(c) && !test::isBlack(c)) << x << "," << y;
        }
    }
}

TEST(BezelPicture, PartsSpanTheirLaidOutExtents) {
    Extent frame;
    Extent panel;
    std::array<Extent, 4> screws;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const Rgb c = test::colourAt(x, y);
            if (test::isBlack(c)) {
                continue;
            }
            // A panel pixel also counts towards the frame below, whose box is thus that of
            // everything drawn except the screws. A panel colour in a screw at column 1 would
            // stretch the panel's box to 1 and fail.
            if (test::isPanelColour(c)) {
                panel.add(x, y);
            }
            const int32_t screw = screwOf(x, y);
            if (screw < 0) {
                frame.add(x, y);
            } else {
                screws[static_cast<size_t>(screw)].add(x, y);
            }
        }
    }
    EXPECT_EQ(frame, (Extent{6, 2, 145, 56}));
    EXPECT_EQ(panel, (Extent{11, 7, 140, 51}));
    for (size_t s = 0; s < kScrewBoxes.size(); ++s) {
        const PixelBox& b = kScrewBoxes[s];
        EXPECT_EQ(screws[s], (Extent{b.x, b.y, b.x + b.width - 1, b.y + b.height - 1})) << "screw " << s;
    }
}

// A straight run of the outline: along a row or a column, the pixels from
// `first` to `last` are drawn and the ones just beyond them, away from the
// screws, are not.
struct StraightEdge {
    std::string name;
    bool isRow;
    // The row's y if isRow, else the column's x; first and last run along the other axis.
    int32_t line;
    int32_t first;
    int32_t last;
    bool panel;  // the run is of panel colours rather than of anything drawn
};

class BezelStraightEdge : public ::testing::TestWithParam<StraightEdge> {};

TEST_P(BezelStraightEdge, RunsExactlyBetweenItsCorners) {
    const StraightEdge& e = GetParam();
    const auto at = [&](int32_t i) { return e.isRow ? test::colourAt(i, e.line) : test::colourAt(e.line, i); };
    const auto counts = [&](const Rgb& c) { return e.panel ? test::isPanelColour(c) : !test::isBlack(c); };
    for (int32_t i = e.first; i <= e.last; ++i) {
        EXPECT_TRUE(counts(at(i))) << i;
    }
    // The pixel past each end must already be cut away by the corner. Past a panel run it may
    // still be drawn, as long as it has no panel colour.
    EXPECT_FALSE(counts(at(e.first - 1)));
    EXPECT_FALSE(counts(at(e.last + 1)));
}

// The runs fit one corner size per outline: the frame loses 18 pixels at each end (24 - 6, 145 -
// 127, 20 - 2, 56 - 38), the panel's rows 14 (25 - 11, 140 - 126).
INSTANTIATE_TEST_SUITE_P(Outline, BezelStraightEdge,
                         ::testing::Values(StraightEdge{"FrameTop", true, 2, 24, 127, false},
                                           StraightEdge{"FrameBottom", true, 56, 24, 127, false},
                                           StraightEdge{"FrameLeft", false, 6, 20, 38, false},
                                           StraightEdge{"FrameRight", false, 145, 20, 38, false},
                                           StraightEdge{"PanelTop", true, 7, 25, 126, true},
                                           StraightEdge{"PanelBottom", true, 51, 25, 126, true}),
                         [](const auto& info) { return info.param.name; });

// The look of each part: its mean colour within a tolerance, and its
// brightest channel within a range.
struct PartLook {
    // Also selects the pixels: the test takes any name other than Panel or Frame as the screws.
    std::string name;
    Rgb mean;
    int32_t meanTolerance;
    int32_t brightestMin;
    int32_t brightestMax;
};

class BezelPartLook : public ::testing::TestWithParam<PartLook> {};

TEST_P(BezelPartLook, MeanAndHighlightsAreAsDrawn) {
    const PartLook& look = GetParam();
    Mean mean;
    int32_t brightest = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const Rgb c = test::colourAt(x, y);
            const bool inFrame = centreInside(kFrameOutline, x, y);
            const bool inPanel = centreInside(kPanelOutline, x, y);
            // The frame is the ring between the two octagons. The panel goes by place and colour
            // together, so pixels of other colours on it stay out of its mean.
            const bool belongs = look.name == "Panel"   ? inPanel && test::isPanelColour(c)
                                 : look.name == "Frame" ? inFrame && !inPanel
                                                        : screwOf(x, y) >= 0 && !test::isBlack(c);
            if (belongs) {
                mean.add(c);
                brightest = std::max({brightest, int32_t{c.r}, int32_t{c.g}, int32_t{c.b}});
            }
        }
    }
    // Fatal, because an empty part would divide by zero below.
    ASSERT_GT(mean.n, 0);
    EXPECT_NEAR(static_cast<double>(mean.r) / static_cast<double>(mean.n), look.mean.r, look.meanTolerance);
    EXPECT_NEAR(static_cast<double>(mean.g) / static_cast<double>(mean.n), look.mean.g, look.meanTolerance);
    EXPECT_NEAR(static_cast<double>(mean.b) / static_cast<double>(mean.n), look.mean.b, look.meanTolerance);
    EXPECT_GE(brightest, look.brightestMin);
    EXPECT_LE(brightest, look.brightestMax);
}

INSTANTIATE_TEST_SUITE_P(Parts, BezelPartLook,
                         ::testing::Values(PartLook{"Frame", {134, 120, 123}, 8, 255, 255},
                                           PartLook{"Panel", {13, 14, 17}, 2, 16, 24},
                                           PartLook{"Screws", {40, 41, 45}, 6, 180, 215}),
                         [](const auto& info) { return info.param.name; });

TEST(BezelPicture, DarkestDrawnColourHasLargestChannel8) {
    int32_t darkest = 255;
    for (int32_t i = 0; i < kPixelCount; ++i) {
        const Rgb c = test::picture().palette[test::picture().pixels[static_cast<size_t>(i)]];
        if (!test::isBlack(c)) {
            // The largest channel decides how dark a colour is: {0, 0, 8} and {8, 8, 8} both give
            // 8.
            darkest = std::min(darkest, static_cast<int32_t>(std::max({c.r, c.g, c.b})));
        }
    }
    EXPECT_EQ(darkest, 8);
}

TEST(BezelPalette, UsesItsOwn252DistinctEntriesWithBlackOnceAndWhite) {
    const BezelPicture& p = test::picture();
    const std::set<uint8_t> used(p.pixels.begin(), p.pixels.end());
    // Pixels are single bytes, so four of the 256 possible indexes are used by no pixel; their
    // entries must still be distinct for the last check.
    EXPECT_EQ(used.size(), 252u);
    EXPECT_EQ(std::count(p.palette.begin(), p.palette.end(), Rgb{0, 0, 0}), 1);
    EXPECT_EQ(p.palette[kTransparentIndex], (Rgb{0, 0, 0}));
    EXPECT_EQ(std::count(p.palette.begin(), p.palette.end(), Rgb{255, 255, 255}), 1);
    std::set<std::array<uint8_t, 3>> distinct;
    for (const Rgb& c : p.palette) {
        distinct.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(distinct.size(), 256u);
}

TEST(BezelPicture, DrawingTwiceGivesTheSameBytes) {
    // A second drawing into its own buffer shows that drawBezel carries nothing over between
    // calls. If this test runs alone, this is the first drawing and picture() the second.
    BezelPicture again{};
    drawBezel(again);
    EXPECT_TRUE(test::sameBytes(again.pixels, test::picture().pixels));
    EXPECT_EQ(again.palette, test::picture().palette);
}

}  // namespace
}  // namespace oxr::bezelgen
