// A flight profile: host variables over time, an electrical failure and
// clicks, read from CSV.
//
// The first line that is not blank or a '#' comment is the header: `time`
// (seconds) first, then any of `engines`, `flow1` to `flow4` (gallons per
// hour), `speed`, `speed2` (knots), `fuel1` to `fuel3` (gallons), `var<token>`
// for any host variable, `elec_fail` (0 or 1) and `click` (`left`, `right`
// or empty). Times never go backwards; two rows at the same time make a step.
// Variables are interpolated linearly between rows; the failure holds from
// its row's time, and a click happens once, at its row's time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gaugehost {

struct ProfileClick {
    double time = 0.0;      // seconds
    uint32_t eventWord = 0; // oxr::LeftClick or oxr::RightClick
};

struct FlightProfile {
    std::string source;                      // file name, for messages
    std::vector<int32_t> tokens;             // one per variable column
    std::vector<double> times;               // one per row, seconds
    std::vector<std::vector<double>> values; // per row, one per token
    std::vector<uint8_t> electricalFailure;  // per row; empty without the column
    std::vector<ProfileClick> clicks;        // in time order

    double startTime() const { return times.front(); }
    double endTime() const { return times.back(); }
};

// Parses CSV text; `source` names it in errors ("FILE:LINE: what"), thrown as HostError.
FlightProfile parseFlightProfile(std::string_view text, const std::string& source);
FlightProfile loadFlightProfile(const std::string& path);

// The token a column name stands for, or -1 for a name that is no variable.
int32_t tokenOfColumn(std::string_view name);

// The state of the flight at time t.
struct FlightSample {
    std::vector<double> values;  // one per profile token
    bool electricalFailure = false;
};
void sampleFlight(const FlightProfile& profile, double t, FlightSample& out);

}  // namespace gaugehost
