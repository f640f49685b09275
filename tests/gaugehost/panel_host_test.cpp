// The desk panel driving the built module: what it draws and how it takes clicks.
#include "gaugehost/panel_host.h"

#include <gtest/gtest.h>

#include <optional>

#include "gaugehost/desk_run.h"
#include "gaugehost/dib_bitmap.h"
#include "gaugehost/text_painter.h"
#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using test::isPureBlack;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{75, 245, 0, 255}, kOpaqueBlack{0, 0, 0, 255};
constexpr PixelBox kTextBox{21, 15, 110, 29};

class PanelHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.addBitmapResource(kBezelResourceId, bezel);
        // A twin in cruise: 21 GPH, 120 kt, 80 gallons aboard.
        for (auto [token, value] : {std::pair{267, 2.0},
                                    {137, 10.5},
                                    {172, 10.5},
                                    {61, 120.0},
                                    {32, 100.0},
                                    {304, 40.0},
                                    {305, 40.0},
                                    {303, 0.0}})
            host.setVariable(token, value);
        host.start(kInstallWordForTests);
        host.panelUpdate();
    }
    void TearDown() override {
        host.stop();
        EXPECT_TRUE(host.complaints().empty()) << host.complaints().front();
    }

    // Checks the whole frame: the bezel's pixels wherever it is not black and
    // alpha 0 where it is, outside the text box; inside it, either the text
    // drawn in `text` on the black of the erased box, or (no text) the bezel
    // untouched. Returns the number of text pixels.
    int32_t checkFrame(std::optional<Rgba> text) {
        const RgbaImage& frame = host.surface();
        EXPECT_EQ(frame.width, bezel.width);
        EXPECT_EQ(frame.height, bezel.height);
        int32_t textPixels = 0, wrong = 0;
        for (int32_t y = 0; y < frame.height; ++y) {
            for (int32_t x = 0; x < frame.width; ++x) {
                const Rgba& p = frame.at(x, y);
                const Rgba& b = bezel.at(x, y);
                if (text && kTextBox.contains(x, y)) {
                    textPixels += p == *text;
                    wrong += !(p == *text || p == kOpaqueBlack);
                } else if (isPureBlack(b)) {
                    wrong += p.a != 0;
                } else {
                    wrong += !(p == b);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        return textPixels;
    }

    static constexpr uint32_t kInstallWordForTests = 7;
    oxr::hostkit::ModuleFile module{test::kModulePath};
    PanelHost host{module};
    RgbaImage bezel = loadDibFile(test::kBezelPath);
};

TEST_F(PanelHostTest, InstallLoadsTheBitmapAndSuppliesTheTextBuffer) {
    const auto* record = static_cast<const oxr::hostkit::LoadedImageRecord*>(host.rootImage()->loadedImage);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->resourceId, 4096);
    EXPECT_EQ(record->width, 152);
    EXPECT_EQ(record->height, 59);
    const char* buffer = host.textElement()->textBuffer;  // a packed field: copied, not bound
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(host.textFontDescription(), "Liberation Mono Regular 22 px");
}

TEST_F(PanelHostTest, ReadoutInRedThenGreenAfterARightClick) {
    EXPECT_EQ(host.readout(), "21.0 GPH");
    EXPECT_GT(checkFrame(kRed), 100);
    ASSERT_TRUE(host.click(oxr::RightClick, 76, 30));
    host.panelUpdate();
    EXPECT_EQ(host.readout(), "21.0 GPH");
    EXPECT_EQ(host.textColour(), 0x00F54Bu);
    EXPECT_GT(checkFrame(kGreen), 100);
}

TEST_F(PanelHostTest, LeftClicksStepThroughTheModes) {
    for (const char* expected : {"0.18 GPM", "  457 NM", "$2.26 PM", "21.0 GPH"}) {
        ASSERT_TRUE(host.click(oxr::LeftClick, 5, 5));
        host.panelUpdate();
        EXPECT_EQ(host.readout(), expected);
        checkFrame(kRed);
    }
}

TEST_F(PanelHostTest, ElectricalFailureHidesTheTextAndKeepsTheBezel) {
    host.setFailure(oxr::kFailureElectrical, true);
    host.panelUpdate();
    EXPECT_FALSE(host.textShown());
    checkFrame(std::nullopt);
    host.setFailure(oxr::kFailureElectrical, false);
    host.panelUpdate();
    EXPECT_TRUE(host.textShown());
    EXPECT_GT(checkFrame(kRed), 100);
}

// Where a click falls off the face is the host kit's table (tests/hostkit).
TEST_F(PanelHostTest, ClicksOutsideTheMaskCallNothingAndDrawNothingAgain) {
    struct Case {
        uint32_t event;
        int32_t x, y;
    };
    const Case cases[] = {{0x40000000u, 76, 30}, {0, 76, 30}};
    const int32_t drawsBefore = host.textDraws();
    for (const Case& c : cases) {
        EXPECT_FALSE(host.click(c.event, c.x, c.y)) << c.x << "," << c.y;
        host.panelUpdate();
        EXPECT_EQ(host.readout(), "21.0 GPH");
        EXPECT_EQ(host.textColour(), 0x0000FFu);
    }
    // Nothing asked for a redraw, so the text was not drawn again.
    EXPECT_EQ(host.textDraws(), drawsBefore);
    EXPECT_TRUE(host.click(oxr::LeftClick, 151, 58));
}

TEST_F(PanelHostTest, TextIsDrawnAfreshWhenTheRedrawBitIsClear) {
    oxr::ElementHeader& text = host.textElement()->header;
    EXPECT_NE(text.imageFlags & oxr::kImageOnScreen, 0u);
    const int32_t draws = host.textDraws();
    host.panelUpdate();
    EXPECT_EQ(host.textDraws(), draws);
    text.imageFlags &= ~oxr::kImageOnScreen;
    host.panelUpdate();
    EXPECT_EQ(host.textDraws(), draws + 1);
    EXPECT_EQ(text.imageFlags, 6u | oxr::kImageOnScreen);
    // A new reading is a new picture.
    host.setVariable(137, 11.5);
    host.panelUpdate();
    EXPECT_EQ(host.readout(), "22.0 GPH");
    EXPECT_EQ(host.textDraws(), draws + 2);
}

}  // namespace
}  // namespace oxr::gaugehost
