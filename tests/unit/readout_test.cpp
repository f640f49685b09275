// The readout of every mode through a recording host: the worked examples,
// the dash texts, the over-range texts and the reads each update makes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gauge/gauge_state.h"
#include "support/readout_cases.h"
#include "unit/gauge_fixture.h"

namespace oxr::test {
namespace {

class Readout : public GaugeTest {
protected:
    // Twin engines, primary speed; one update in the given mode.
    std::string show(int32_t mode, const Flight& f) {
        // Sets the mode directly instead of clicking through to it, so cases can come in any
        // order.
        displayMode = mode;
        host->setVariable(kTokenEngine1Flow, f.engine1);
        host->setVariable(kTokenEngine2Flow, f.engine2);
        host->setVariable(kTokenPrimarySpeed, f.speed);
        host->setVariable(kTokenFuelQuantity1, f.fuel304);
        host->setVariable(kTokenFuelQuantity2, f.fuel305);
        host->setVariable(kTokenFuelQuantity3, f.fuel303);
        host->update();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns a string.
        EXPECT_TRUE(host->guardIntact());
        return host->readout();
    }
};

TEST_F(Readout, ShowsEachModeOfTheFlight) {
    installWithEngines(2);
    for (const ReadoutCase& c : kReadoutCases) {
        EXPECT_EQ(show(c.mode, c.flight), c.expected) << "mode " << c.mode << ", flows " << c.flight.engine1 << " + "
                                                      << c.flight.engine2 << ", speed " << c.flight.speed;
        // Exact comparison is right here: both sides add the same two doubles once, so they round
        // alike.
        EXPECT_EQ(host->lastTotalFlow(), c.flight.engine1 + c.flight.engine2);
    }
}

// Runs all 441 ordered pairs of the 21 values in each mode. They cover both zeros, a denormal,
// rounding edges such as 9.995 and 9999.5, the limits of 32-bit integers, huge magnitudes and the
// non-finite values.
TEST_F(Readout, NeverWritesMoreThanEightCharactersWhateverTheInput) {
    installWithEngines(4);
    const double values[] = {0.0,    -0.0, 1e-320,        0.015,        9.995,        99.95, 9999.49,
                             9999.5, 1e5,  99999.5,       2147483648.0, 4294967296.5, 1e19,  1e300,
                             -1e-5,  -1.0, -2147483649.0, -1e300,       kInf,         -kInf, kNaN};
    // Counts through the modes as integers, so FuelFlow must stay the first and CostPerMile the
    // last of a run without gaps.
    for (int32_t mode = FuelFlow; mode <= CostPerMile; ++mode) {
        for (double a : values) {
            for (double b : values) {
                show(mode, {a, b, b, a, b, a});
                // ASSERT ends the test at the first bad pair and names it, instead of repeating
                // the failure for the pairs after it.
                ASSERT_TRUE(host->guardIntact()) << mode << " " << a << " " << b;
                ASSERT_LE(host->readout().size(), 8u) << host->readout();
            }
        }
    }
}

// The reads field lists only the readVariable calls; the test puts the update call in front.
struct ReadsCase {
    double engineCount;
    int32_t mode;
    int32_t source;
    double speed;
    std::vector<std::string> reads;
};

// The order is alternate speed, engines 2 to 4, then fuel quantities. Engine 1's flow and the
// primary speed never appear as reads. Only Range asks for fuel, and a speed of zero or NaN leaves
// those three reads out, as the last two rows show.
const ReadsCase kReadsCases[] = {
    {1, FuelFlow, PrimarySpeed, 120, {}},
    {0, Range, PrimarySpeed, 120, {"readVariable(304)", "readVariable(305)", "readVariable(303)"}},
    {-3, FuelFlow, AlternateSpeed, 120, {"readVariable(32)"}},
    {2, FuelPerMile, PrimarySpeed, 120, {"readVariable(172)"}},
    {3, CostPerMile, PrimarySpeed, 120, {"readVariable(172)", "readVariable(207)"}},
    {7, FuelFlow, PrimarySpeed, 120, {"readVariable(172)", "readVariable(207)", "readVariable(242)"}},
    {4,
     Range,
     AlternateSpeed,
     120,
     {"readVariable(32)", "readVariable(172)", "readVariable(207)", "readVariable(242)", "readVariable(304)",
      "readVariable(305)", "readVariable(303)"}},
    {2, Range, PrimarySpeed, 0.0, {"readVariable(172)"}},
    {2, Range, AlternateSpeed, kNaN, {"readVariable(32)", "readVariable(172)"}},
};

TEST_F(Readout, ReadsOnlyWhatTheModeNeedsInOrder) {
    for (const ReadsCase& c : kReadsCases) {
        // Each row installs again, since the engine count is taken at install and not at update.
        installWithEngines(c.engineCount);
        displayMode = c.mode;
        speedSource = c.source;
        // Both speeds get the row's value, so the source chosen changes which reads are made but
        // not the speed used.
        host->setVariable(kTokenPrimarySpeed, c.speed);
        host->setVariable(kTokenAlternateSpeed, c.speed);
        host->update();
        // The host records the service call before the readout callback runs, so it precedes the
        // reads.
        std::vector<std::string> expected = {"updateElements(root)"};
        expected.insert(expected.end(), c.reads.begin(), c.reads.end());
        EXPECT_EQ(host->takeCalls(), expected) << "engines " << c.engineCount << ", mode " << c.mode;
    }
}

// Six engines still sum four flows. Doubles near 1e16 lie 2 apart, so the 0.6 of the first three
// disappears in rounding and the fourth flow sets the total. That is too large for the digits,
// hence the asterisks.
TEST_F(Readout, SumsFourEnginesAtMostInTheirOrder) {
    installWithEngines(6);
    host->setVariable(kTokenEngine1Flow, 0.1);
    host->setVariable(kTokenEngine2Flow, 0.2);
    host->setVariable(kTokenEngine3Flow, 0.3);
    host->setVariable(kTokenEngine4Flow, 1e16);
    host->update();
    EXPECT_EQ(host->lastTotalFlow(), ((0.1 + 0.2) + 0.3) + 1e16);
    EXPECT_EQ(host->readout(), "**** GPH");
}

// With a flow of 10, speed 100 gives 0.10 and speed 200 gives 0.05. Changing the source takes
// effect at the next update, with no new install.
TEST_F(Readout, UsesTheAlternateSpeedOnlyWhileItIsSelected) {
    installWithEngines(1);
    displayMode = FuelPerMile;
    host->setVariable(kTokenEngine1Flow, 10.0);
    host->setVariable(kTokenPrimarySpeed, 100.0);
    host->setVariable(kTokenAlternateSpeed, 200.0);
    host->update();
    EXPECT_EQ(host->readout(), "0.10 GPM");
    speedSource = AlternateSpeed;
    host->update();
    EXPECT_EQ(host->readout(), "0.05 GPM");
}

}  // namespace
}  // namespace oxr::test
