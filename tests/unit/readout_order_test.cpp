// The order of the readout's arithmetic, pinned in its digits: for each mode,
// a flight whose readout comes out one digit apart under any other order of
// its sums, products and quotients. Doubles round at every step, so an order
// that reads the same on paper shows on the gauge; each flight lies on a
// rounding edge, found by bisecting one value's bits, where every other
// order falls on the other side.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gauge/format_reading.h"
#include "gauge/gauge_state.h"
#include "unit/gauge_fixture.h"

namespace oxr::test {
namespace {

struct Flight {
    double engines;
    double flow[4];  // engines 1 to 4, in the flows' order
    double speed;    // the primary speed, knots
    double fuel[3];  // fuel quantities 304, 305 and 303, in the fuel sum's order
};

struct OrderCase {
    int32_t mode;
    Flight flight;
    const char* shown;
    bool tellsEveryOrder;  // false: tells only some orders apart
};

// One flight per mode that tells every order apart, and the range in which a
// fault was first seen: the fuel summed as q1 + (q2 + q3) shows " 4009 NM".
const OrderCase kOrderCases[] = {
    {FuelFlow,
     {4, {595.6013370472826, 2164.354221261912, 1980.3041617485508, 853.2402799422547}, 0, {}},
     "5593 GPH",
     true},
    {FuelPerMile, {2, {2289.2174465492467, 16.29709951982097}, 319.54463562980845, {}}, "7.22 GPM", true},
    {Range,
     {1, {9257.341401092519}, 289.73387143164086, {6663.86903100634, 1131.7151911964493, 1134.7728286324975}},
     "  280 NM",
     true},
    {Range,
     {1, {15411.959426739731}, 543.320788126603, {43292.40194044695, 13725.733276227158, 56716.241733235336}},
     " 4010 NM",
     false},
    {CostPerMile, {2, {1778.2889733658699, 128.33827060028688}, 381.3664445563496, {}}, "$5.66 PM", true},
};

using Reckoning = std::function<double(const Flight&)>;

// The flows' sum over every way of pairing four flows but the gauge's,
// ((f1 + f2) + f3) + f4.
std::vector<Reckoning> otherFlowSums() {
    return {
        [](const Flight& x) {
            auto f = x.flow;
            return f[0] + (f[1] + (f[2] + f[3]));
        },
        [](const Flight& x) {
            auto f = x.flow;
            return f[0] + ((f[1] + f[2]) + f[3]);
        },
        [](const Flight& x) {
            auto f = x.flow;
            return f[0] + ((f[1] + f[3]) + f[2]);
        },
        [](const Flight& x) {
            auto f = x.flow;
            return (f[0] + f[1]) + (f[2] + f[3]);
        },
        [](const Flight& x) {
            auto f = x.flow;
            return (f[0] + f[2]) + (f[1] + f[3]);
        },
        [](const Flight& x) {
            auto f = x.flow;
            return (f[0] + f[3]) + (f[1] + f[2]);
        },
        [](const Flight& x) {
            auto f = x.flow;
            return (f[0] + (f[1] + f[2])) + f[3];
        },
        [](const Flight& x) {
            auto f = x.flow;
            return ((f[0] + f[2]) + f[1]) + f[3];
        },
        [](const Flight& x) {
            auto f = x.flow;
            return (f[0] + (f[1] + f[3])) + f[2];
        },
        [](const Flight& x) {
            auto f = x.flow;
            return ((f[0] + f[1]) + f[3]) + f[2];
        },
        [](const Flight& x) {
            auto f = x.flow;
            return ((f[0] + f[3]) + f[1]) + f[2];
        },
        [](const Flight& x) {
            auto f = x.flow;
            return (f[0] + (f[2] + f[3])) + f[1];
        },
        [](const Flight& x) {
            auto f = x.flow;
            return ((f[0] + f[2]) + f[3]) + f[1];
        },
        [](const Flight& x) {
            auto f = x.flow;
            return ((f[0] + f[3]) + f[2]) + f[1];
        },
    };
}

// Fuel per mile, (f1 + f2) / speed, reckoned otherwise.
std::vector<Reckoning> otherQuotients() {
    return {
        [](const Flight& x) { return x.flow[0] / x.speed + x.flow[1] / x.speed; },
        [](const Flight& x) { return (x.flow[0] + x.flow[1]) * (1.0 / x.speed); },
        [](const Flight& x) { return x.flow[0] * (1.0 / x.speed) + x.flow[1] * (1.0 / x.speed); },
        [](const Flight& x) { return 1.0 / (x.speed / (x.flow[0] + x.flow[1])); },
    };
}

// The range, (speed * ((q1 + q2) + q3)) / flow, with the fuel summed in each
// of its three ways and the product and quotient taken in each of six.
std::vector<Reckoning> otherRanges() {
    const std::function<double(const double*)> fuelSums[] = {
        [](const double* q) { return (q[0] + q[1]) + q[2]; },
        [](const double* q) { return q[0] + (q[1] + q[2]); },
        [](const double* q) { return (q[0] + q[2]) + q[1]; },
    };
    const std::function<double(double, double, double)> rangesOf[] = {
        [](double s, double fuel, double f) { return (s * fuel) / f; },
        [](double s, double fuel, double f) { return s * (fuel / f); },
        [](double s, double fuel, double f) { return (s / f) * fuel; },
        [](double s, double fuel, double f) { return fuel / (f / s); },
        [](double s, double fuel, double f) { return (s * fuel) * (1.0 / f); },
        [](double s, double fuel, double f) { return s / (f / fuel); },
    };
    std::vector<Reckoning> others;
    for (const auto& sum : fuelSums) {
        for (const auto& range : rangesOf) {
            if (&sum == &fuelSums[0] && &range == &rangesOf[0]) continue;  // the gauge's own
            others.push_back([sum, range](const Flight& x) { return range(x.speed, sum(x.fuel), x.flow[0]); });
        }
    }
    return others;
}

// Cost per mile, ((f1 + f2) + 250) / speed, reckoned otherwise.
std::vector<Reckoning> otherCosts() {
    return {
        [](const Flight& x) { return (x.flow[0] + (x.flow[1] + 250.0)) / x.speed; },
        [](const Flight& x) { return ((x.flow[0] + 250.0) + x.flow[1]) / x.speed; },
        [](const Flight& x) { return (x.flow[0] + x.flow[1]) / x.speed + 250.0 / x.speed; },
        [](const Flight& x) { return ((x.flow[0] + x.flow[1]) + 250.0) * (1.0 / x.speed); },
        [](const Flight& x) { return (x.flow[0] / x.speed + x.flow[1] / x.speed) + 250.0 / x.speed; },
        [](const Flight& x) { return 1.0 / (x.speed / ((x.flow[0] + x.flow[1]) + 250.0)); },
    };
}

std::vector<Reckoning> otherOrders(int32_t mode) {
    switch (mode) {
        case FuelFlow:
            return otherFlowSums();
        case FuelPerMile:
            return otherQuotients();
        case Range:
            return otherRanges();
        default:
            return otherCosts();
    }
}

// The number a value shows in a mode, as the readout formats it.
std::string numberOf(int32_t mode, double value) {
    char number[kRangeWidth + 1];
    if (mode == Range) {
        formatRangeNumber(number, value);
    } else {
        formatReading(number, value);
    }
    return number;
}

class ReadoutOrder : public GaugeTest {
protected:
    std::string show(const OrderCase& c) {
        installWithEngines(c.flight.engines);
        displayMode = c.mode;
        const int32_t flows[] = {kTokenEngine1Flow, kTokenEngine2Flow, kTokenEngine3Flow, kTokenEngine4Flow};
        for (int i = 0; i < 4; ++i) host->setVariable(flows[i], c.flight.flow[i]);
        host->setVariable(kTokenPrimarySpeed, c.flight.speed);
        host->setVariable(kTokenFuelQuantity1, c.flight.fuel[0]);
        host->setVariable(kTokenFuelQuantity2, c.flight.fuel[1]);
        host->setVariable(kTokenFuelQuantity3, c.flight.fuel[2]);
        host->update();
        return host->readout();
    }
};

TEST_F(ReadoutOrder, ShowsTheDigitsOfItsOwnOrder) {
    for (const OrderCase& c : kOrderCases) {
        EXPECT_EQ(show(c), c.shown) << "mode " << c.mode;
    }
}

// The flights tell the orders apart: every other order shows other digits.
TEST_F(ReadoutOrder, EveryOtherOrderShowsOtherDigits) {
    for (const OrderCase& c : kOrderCases) {
        if (!c.tellsEveryOrder) continue;
        const std::string shown = std::string(c.shown).substr(c.mode == CostPerMile ? 1 : 0, c.mode == Range ? 5 : 4);
        int order = 0;
        for (const Reckoning& other : otherOrders(c.mode)) {
            EXPECT_NE(numberOf(c.mode, other(c.flight)), shown) << "mode " << c.mode << ", other order " << order;
            ++order;
        }
    }
}

}  // namespace
}  // namespace oxr::test
