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
//
// Fields are separated by commas; quoted fields are not read. Column names
// are lower case. Lines end with LF, CR LF or CR; a UTF-8 byte-order mark is
// skipped, and UTF-16 text is refused as such. Numbers
// are decimal (see decimal_number.h). Limits: kMaxProfileBytes of file,
// kMaxProfileColumns columns, times finite and at most kMaxFlightSeconds
// after the first row's.
//
// What a profile keeps is compact, so that a large file costs little more
// than its own size: of three or more rows at one time only the first and
// the last (the only ones sampling reads: the flight steps from the one to
// the other there), and a run of one button's clicks at one time as one
// click with its count.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "abi/click_area_records.h"

namespace oxr::gaugehost {

inline constexpr size_t kMaxProfileBytes = size_t{256} << 20;
inline constexpr size_t kMaxProfileColumns = 1024;
inline constexpr double kMaxFlightSeconds = 48 * 3600.0;  // 48 hours: longer than any flight

// A click in 8 bytes, as dense click profiles hold one per row: the row it
// comes at (its time is the row's), its button and how many times it is made
// (the same click in rows one after another at one time).
class ProfileClick {
public:
    static constexpr uint32_t kMostCount = UINT32_MAX >> 1;
    ProfileClick(uint32_t row, uint32_t eventWord) : row_(row), countAndButton_(2u | (eventWord == oxr::RightClick)) {}
    uint32_t row() const { return row_; }
    uint32_t eventWord() const { return (countAndButton_ & 1u) != 0 ? oxr::RightClick : oxr::LeftClick; }
    uint32_t count() const { return countAndButton_ >> 1; }
    void madeAgain() { countAndButton_ += 2u; }

private:
    uint32_t row_;
    uint32_t countAndButton_;  // the count, shifted, and 1 for the right button
};
static_assert(sizeof(ProfileClick) == 8, "a click in 8 bytes");

struct FlightProfile {
    std::string source;                      // file name, for messages
    std::vector<int32_t> tokens;             // one per variable column
    std::vector<double> times;               // one per row, seconds
    std::vector<double> values;              // row after row, one per token
    std::vector<uint8_t> electricalFailure;  // per row; empty without the column
    std::vector<ProfileClick> clicks;        // in time order, each kept once
    int64_t lastRowLine = 0;                 // the last row's line number, for messages

    double startTime() const { return times.front(); }
    double endTime() const { return times.back(); }
    double timeOf(const ProfileClick& click) const { return times[click.row()]; }
    size_t rowCount() const { return times.size(); }
    std::span<const double> row(size_t index) const { return {values.data() + index * tokens.size(), tokens.size()}; }
};

// Parses CSV text; `source` names it in errors ("FILE:LINE: what"), thrown as tools::ToolError.
FlightProfile parseFlightProfile(std::string_view text, const std::string& source);
FlightProfile loadFlightProfile(const std::string& path);
// Reads the profile from an open descriptor (0 for standard input), in pieces; `source` names it.
FlightProfile readFlightProfile(int fd, const std::string& source);

// How messages name a profile read from standard input.
inline constexpr const char* kStandardInputName = "standard input";

// The token a column name stands for, or -1 for a name that is no variable.
int32_t tokenOfColumn(std::string_view name);

// The state of the flight at time t. At a row's time, that row's values
// exactly (the last row's of a step); between two rows, values that lie
// between theirs (finite, as theirs are); before the first row the first's,
// after the last the last's.
struct FlightSample {
    std::vector<double> values;  // one per profile token
    bool electricalFailure = false;
};
void sampleFlight(const FlightProfile& profile, double t, FlightSample& out);

// The value `share` (0 to 1) of the way from a to b, never beyond them.
double interpolate(double a, double b, double share);

}  // namespace oxr::gaugehost
