// Readouts of a twin in every mode: the worked examples, the dash texts, the
// empty tanks and the over-range texts. Shared by the tests of the linked-in
// gauge and of the loaded modules.
#pragma once

#include <cstdint>
#include <limits>

#include "gauge/gauge_state.h"

namespace oxr::testing {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

struct Flight {
    double engine1;  // token 137
    double engine2;  // token 172
    double speed;    // the speed of the current source
    double fuel304, fuel305, fuel303;
};

struct ReadoutCase {
    int32_t mode;
    Flight flight;
    const char* expected;
};

inline constexpr Flight kTwin{10.5, 10.5, 120.0, 40.0, 40.0, 0.0};
inline constexpr Flight kTwinAt25{10.5, 10.5, 25.0, 40.0, 40.0, 0.0};
inline constexpr Flight kTwinAt2499{10.5, 10.5, 24.99, 40.0, 40.0, 0.0};

// Two engines (engine count 2), the primary speed, one update in the mode.
inline const ReadoutCase kReadoutCases[] = {
    {FuelFlow, kTwin, "21.0 GPH"},
    {FuelPerMile, kTwin, "0.18 GPM"},
    {Range, kTwin, "  457 NM"},
    {CostPerMile, kTwin, "$2.26 PM"},
    {FuelPerMile, kTwinAt25, "0.84 GPM"},
    {Range, kTwinAt25, "   95 NM"},
    {CostPerMile, kTwinAt25, "$10.8 PM"},
    {FuelPerMile, kTwinAt2499, "---- GPM"},
    {Range, kTwinAt2499, "   95 NM"},
    {CostPerMile, kTwinAt2499, "$---- PM"},
    // Speeds that give the dash texts; FuelFlow needs no speed.
    {FuelPerMile, {10, 10, kNaN, 0, 0, 0}, "---- GPM"},
    {CostPerMile, {10, 10, -120, 0, 0, 0}, "$---- PM"},
    {Range, {10, 10, 0.0, 40, 40, 0}, "----- NM"},
    {Range, {10, 10, -120, 40, 40, 0}, "----- NM"},
    {Range, {10, 10, kNaN, 40, 40, 0}, "----- NM"},
    {FuelFlow, {10, 10, kNaN, 0, 0, 0}, "20.0 GPH"},
    // A tiny speed is enough to compute a range.
    {Range, {0.5, 0.5, 0.001, 1000, 0, 0}, "    1 NM"},
    // No flow: the quotient is infinite or not a number, shown as 0.
    {Range, {0, 0, 120, 40, 40, 0}, "    0 NM"},
    {Range, {0, 0, 120, 0, 0, 0}, "    0 NM"},
    {Range, {10, 10, 120, 0, 0, 0}, "    0 NM"},
    {FuelFlow, {0, 0, 0, 0, 0, 0}, "0.00 GPH"},
    {CostPerMile, {0, 0, 100, 0, 0, 0}, "$2.50 PM"},
    // Readings too wide for eight characters, or negative.
    {FuelFlow, {5000, 5000, 0, 0, 0, 0}, "**** GPH"},
    {FuelFlow, {1e10, 0, 0, 0, 0, 0}, "**** GPH"},
    {FuelFlow, {-10, 0, 0, 0, 0, 0}, "**** GPH"},
    {FuelFlow, {kInf, 0, 0, 0, 0, 0}, "0.00 GPH"},
    {FuelPerMile, {1e9, 0, 25, 0, 0, 0}, "**** GPM"},
    {FuelPerMile, {-100, 0, 25, 0, 0, 0}, "**** GPM"},
    {CostPerMile, {-1000, 0, 25, 0, 0, 0}, "$**** PM"},
    {CostPerMile, {1e12, 0, 25, 0, 0, 0}, "$**** PM"},
    {Range, {1, 0, 500, 200, 0, 0}, "***** NM"},
    {Range, {1, 0, 1e9, 1e9, 0, 0}, "***** NM"},
    {Range, {10, 0, 120, -40, 0, 0}, "***** NM"},
    {Range, {1e-300, 0, 1e300, 1e300, 0, 0}, "    0 NM"},  // product overflows: infinite
    // A product in the subnormal range, 9.4999... times the least subnormal,
    // rounded once (9), not first to 53 bits and then again (10).
    {Range, {0x1p-1074, 0, 0x1.42c6c8b529b4ap-536, 0x1.e2374d3f71a07p-536, 0, 0}, "    9 NM"},
};

}  // namespace oxr::testing
