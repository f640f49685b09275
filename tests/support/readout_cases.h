// Readouts of a twin in every mode: the worked examples, the dash texts, the
// empty tanks and the over-range texts. Shared by the tests of the linked-in
// gauge and of the loaded modules.
#pragma once

#include <cstdint>
#include <limits>

namespace oxr::test {

// The display modes by the number the gauge keeps, as left clicks step
// through them from the state at load.
enum ReadoutMode : int32_t { ModeFuelFlow = 0, ModeFuelPerMile = 1, ModeRange = 2, ModeCostPerMile = 3 };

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
    {ModeFuelFlow, kTwin, "21.0 GPH"},
    {ModeFuelPerMile, kTwin, "0.18 GPM"},
    {ModeRange, kTwin, "  457 NM"},
    {ModeCostPerMile, kTwin, "$2.26 PM"},
    {ModeFuelPerMile, kTwinAt25, "0.84 GPM"},
    {ModeRange, kTwinAt25, "   95 NM"},
    {ModeCostPerMile, kTwinAt25, "$10.8 PM"},
    {ModeFuelPerMile, kTwinAt2499, "---- GPM"},
    {ModeRange, kTwinAt2499, "   95 NM"},
    {ModeCostPerMile, kTwinAt2499, "$---- PM"},
    // Speeds that give the dash texts; FuelFlow needs no speed.
    {ModeFuelPerMile, {10, 10, kNaN, 0, 0, 0}, "---- GPM"},
    {ModeCostPerMile, {10, 10, -120, 0, 0, 0}, "$---- PM"},
    {ModeRange, {10, 10, 0.0, 40, 40, 0}, "----- NM"},
    {ModeRange, {10, 10, -120, 40, 40, 0}, "----- NM"},
    {ModeRange, {10, 10, kNaN, 40, 40, 0}, "----- NM"},
    {ModeFuelFlow, {10, 10, kNaN, 0, 0, 0}, "20.0 GPH"},
    // A tiny speed is enough to compute a range.
    {ModeRange, {0.5, 0.5, 0.001, 1000, 0, 0}, "    1 NM"},
    // No flow: the quotient is infinite or not a number, shown as 0.
    {ModeRange, {0, 0, 120, 40, 40, 0}, "    0 NM"},
    {ModeRange, {0, 0, 120, 0, 0, 0}, "    0 NM"},
    {ModeRange, {10, 10, 120, 0, 0, 0}, "    0 NM"},
    {ModeFuelFlow, {0, 0, 0, 0, 0, 0}, "0.00 GPH"},
    {ModeCostPerMile, {0, 0, 100, 0, 0, 0}, "$2.50 PM"},
    // Readings too wide for eight characters, or negative.
    {ModeFuelFlow, {5000, 5000, 0, 0, 0, 0}, "**** GPH"},
    {ModeFuelFlow, {1e10, 0, 0, 0, 0, 0}, "**** GPH"},
    {ModeFuelFlow, {-10, 0, 0, 0, 0, 0}, "**** GPH"},
    {ModeFuelFlow, {kInf, 0, 0, 0, 0, 0}, "0.00 GPH"},
    {ModeFuelPerMile, {1e9, 0, 25, 0, 0, 0}, "**** GPM"},
    {ModeFuelPerMile, {-100, 0, 25, 0, 0, 0}, "**** GPM"},
    {ModeCostPerMile, {-1000, 0, 25, 0, 0, 0}, "$**** PM"},
    {ModeCostPerMile, {1e12, 0, 25, 0, 0, 0}, "$**** PM"},
    {ModeRange, {1, 0, 500, 200, 0, 0}, "***** NM"},
    {ModeRange, {1, 0, 1e9, 1e9, 0, 0}, "***** NM"},
    {ModeRange, {10, 0, 120, -40, 0, 0}, "***** NM"},
    {ModeRange, {1e-300, 0, 1e300, 1e300, 0, 0}, "    0 NM"},  // product overflows: infinite
    // A product in the subnormal range, 9.4999... times the least subnormal,
    // rounded once (9), not first to 53 bits and then again (10).
    {ModeRange, {0x1p-1074, 0, 0x1.42c6c8b529b4ap-536, 0x1.e2374d3f71a07p-536, 0, 0}, "    9 NM"},
};

}  // namespace oxr::test
