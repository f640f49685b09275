// onGaugeClick's transitions, the colour that goes with the speed source, and
// the redraw bit; clicks delivered through the registered click area.
#include <gtest/gtest.h>

#include "gauge/click_handler.h"
#include "gauge/face.h"
#include "gauge/gauge_state.h"
#include "unit/gauge_fixture.h"

namespace oxr::test {
namespace {

// One row sets the state, makes one call and gives the state expected after it, so rows do not
// depend on each other's order.
struct ClickCase {
    int32_t mode, source;
    uint32_t flags;
    int32_t modeAfter, sourceAfter;
    uint32_t colorAfter;  // colour before is that of the source before
};

constexpr uint32_t kRed = kPrimarySpeedColor;
constexpr uint32_t kGreen = kAlternateSpeedColor;

// Between them the rows show that a left click adds 1 to the mode and wraps from 3 to 0, while a
// right click alone swaps the source and its colour. The last row's flags, 0x5FFFFFFF, set every
// bit but the two click bits, so nothing but the redraw bit may change.
constexpr ClickCase kClickCases[] = {
    {0, 0, LeftClick, 1, 0, kRed},
    {1, 1, LeftClick, 2, 1, kGreen},
    {2, 0, LeftClick, 3, 0, kRed},
    {3, 1, LeftClick, 0, 1, kGreen},
    {2, 0, RightClick, 2, 1, kGreen},
    {3, 1, RightClick, 3, 0, kRed},
    {1, 0, LeftClick | RightClick, 2, 0, kRed},  // left wins; right not looked at
    {1, 1, 0xFFFFFFFFu, 2, 1, kGreen},
    {2, 1, RightClick | 0x1234u, 2, 0, kRed},  // other bits change nothing
    {0, 1, 0, 0, 1, kGreen},                   // neither bit: only the redraw
    {3, 0, 0x5FFFFFFFu, 3, 0, kRed},
};

TEST_F(GaugeTest, ClickTransitions) {
    for (const ClickCase& c : kClickCases) {
        displayMode = c.mode;
        speedSource = c.source;
        ReadoutText.foregroundColor = c.source == 0 ? kRed : kGreen;
        // Sets the on-screen bit beside the flags 6, so that the check for exactly 6 shows both
        // that the handler cleared it and that it kept the rest.
        ReadoutText.header.imageFlags = 6 | kImageOnScreen;
        EXPECT_EQ(onGaugeClick(nullptr, c.flags), 0);
        EXPECT_EQ(displayMode, c.modeAfter) << std::hex << c.flags;
        EXPECT_EQ(speedSource, c.sourceAfter) << std::hex << c.flags;
        EXPECT_EQ(ReadoutText.foregroundColor, c.colorAfter) << std::hex << c.flags;
        EXPECT_EQ(ReadoutText.header.imageFlags, 6u) << std::hex << c.flags;
    }
}

// Starts from the loaded state and lets each click build on the one before. The colours after the
// right clicks are written as numbers, which pins the values behind the two named constants as
// well.
TEST_F(GaugeTest, FourLeftClicksCycleTheModesAndTwoRightClicksTheSources) {
    for (int32_t expected : {1, 2, 3, 0}) {
        onGaugeClick(nullptr, LeftClick);
        EXPECT_EQ(displayMode, expected);
        EXPECT_EQ(speedSource, 0);
        EXPECT_EQ(ReadoutText.foregroundColor, kRed);
    }
    onGaugeClick(nullptr, RightClick);
    EXPECT_EQ(speedSource, 1);
    EXPECT_EQ(ReadoutText.foregroundColor, 0xF54Bu);
    onGaugeClick(nullptr, RightClick);
    EXPECT_EQ(speedSource, 0);
    EXPECT_EQ(ReadoutText.foregroundColor, 255u);
    EXPECT_EQ(displayMode, 0);
}

TEST_F(GaugeTest, RedrawBitIsClearedAndTheOtherFlagsKept) {
    for (uint32_t before : {6u, 6u | kImageOnScreen, 0xFFFFFFFFu, 0u}) {
        ReadoutText.header.imageFlags = before;
        onGaugeClick(nullptr, 0);
        EXPECT_EQ(ReadoutText.header.imageFlags, before & 0x7FFFFFFFu);
    }
}

// With 21 gallons an hour at 120 knots the use per mile is 21 / 120 = 0.175, shown as 0.18, and 80
// gallons give a range of 80 / 21 * 120 = 457. The fifth text repeats the first because the fourth
// click wraps the mode.
TEST_F(GaugeTest, ClicksThroughTheHostShowOnTheNextUpdate) {
    installWithEngines(2);
    host->setVariable(kTokenEngine1Flow, 10.5);
    host->setVariable(kTokenEngine2Flow, 10.5);
    host->setVariable(kTokenPrimarySpeed, 120.0);
    host->setVariable(kTokenAlternateSpeed, 25.0);
    host->setVariable(kTokenFuelQuantity1, 40.0);
    host->setVariable(kTokenFuelQuantity2, 40.0);
    const char* expected[] = {"21.0 GPH", "0.18 GPM", "  457 NM", "$2.26 PM", "21.0 GPH"};
    for (const char* text : expected) {
        host->update();
        EXPECT_EQ(host->readout(), text);
        host->draw();  // the host draws the text and marks it as on screen
        // Proves that the bit was set before the click; without the draw, the check after the
        // click could pass with a handler that does nothing.
        EXPECT_NE(ReadoutText.header.imageFlags & kImageOnScreen, 0u);
        ASSERT_TRUE(host->click(LeftClick));
        EXPECT_EQ(ReadoutText.header.imageFlags & kImageOnScreen, 0u);
    }
    ASSERT_TRUE(host->click(RightClick));  // mode 1 now, alternate speed
    host->update();
    // The alternate speed of 25 gives 21 / 25 = 0.84, where the primary speed would still give
    // 0.18.
    EXPECT_EQ(host->readout(), "0.84 GPM");
    EXPECT_EQ(ReadoutText.foregroundColor, kGreen);
}

// Where a click falls off the face is the host kit's table (tests/hostkit).
TEST_F(GaugeTest, TheHostCallsTheHandlerAnywhereOnTheFaceForItsEventsOnly) {
    installWithEngines(1);
    // This flag is outside the click area's event mask, so the handler is not reached and the mode
    // stays as loaded.
    EXPECT_FALSE(host->click(0x00000001u));
    EXPECT_EQ(displayMode, FuelFlow);
    // The face is 152 by 59, so this click and the next take its two opposite corner points.
    EXPECT_TRUE(host->click(LeftClick, 151, 58));
    EXPECT_TRUE(host->click(RightClick, 0, 0));
    EXPECT_EQ(displayMode, FuelPerMile);
    EXPECT_EQ(speedSource, AlternateSpeed);
    host->kill();
    EXPECT_FALSE(host->click(LeftClick));
}

}  // namespace
}  // namespace oxr::test
