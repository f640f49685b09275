// The desk host's flight-profile parser and sampler under libFuzzer. Every
// input either is refused with a oxr::tools::ToolError or gives a profile for which
//  - sampling at a row's own time gives that row's values exactly (the last
//    row's of a step, which holds from that time), and
//  - sampling between two rows gives finite values that lie between theirs.
// Any other outcome (a crash, a sanitizer report, another exception) aborts.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/tool_error.h"
#include "gaugehost/flight_profile.h"

namespace {

using oxr::gaugehost::FlightProfile;
using oxr::gaugehost::FlightSample;

void require(bool holds) {
    if (!holds) std::abort();
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void checkRowTimes(const FlightProfile& profile, FlightSample& sample) {
    for (size_t r = 0; r < profile.rowCount(); ++r) {
        if (r + 1 < profile.rowCount() && profile.times[r + 1] == profile.times[r]) continue;
        oxr::gaugehost::sampleFlight(profile, profile.times[r], sample);
        const auto row = profile.row(r);
        require(sample.values.size() == row.size());
        for (size_t i = 0; i < row.size(); ++i) require(sameBits(sample.values[i], row[i]));
    }
}

void checkBetweenRows(const FlightProfile& profile, FlightSample& sample) {
    for (size_t r = 0; r + 1 < profile.rowCount(); ++r) {
        const double t0 = profile.times[r], t1 = profile.times[r + 1];
        if (!(t0 < t1)) continue;
        const double times[] = {std::nextafter(t0, t1), t0 + (t1 - t0) * 0.25, t0 + (t1 - t0) * 0.5,
                                t0 + (t1 - t0) * 0.75, std::nextafter(t1, t0)};
        for (const double t : times) {
            if (!(t > t0 && t < t1)) continue;
            oxr::gaugehost::sampleFlight(profile, t, sample);
            const auto from = profile.row(r), to = profile.row(r + 1);
            for (size_t i = 0; i < from.size(); ++i) {
                const double v = sample.values[i];
                require(std::isfinite(v));
                require(v >= std::fmin(from[i], to[i]) && v <= std::fmax(from[i], to[i]));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FlightProfile profile;
    try {
        profile =
            oxr::gaugehost::parseFlightProfile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.csv");
    } catch (const oxr::tools::ToolError&) {
        return 0;
    }
    require(profile.rowCount() > 0 && profile.values.size() == profile.rowCount() * profile.tokens.size());
    for (const double t : profile.times)
        require(std::isfinite(t) && t - profile.startTime() <= oxr::gaugehost::kMaxFlightSeconds);
    for (const double v : profile.values) require(std::isfinite(v));
    FlightSample sample;
    checkRowTimes(profile, sample);
    checkBetweenRows(profile, sample);
    return 0;
}
