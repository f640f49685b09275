// What running the flight in a helper process costs the desk host: the
// median time of a whole desk run of the built-in flight (its log written),
// next to the median time of the helper alone (the fork, the channel, the
// watch, a progress report per update, the wait) with no flight in it. The
// goal: the helper adds at most 10 % to the flight.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gaugehost/builtin_profile.h"
#include "gaugehost/desk_run.h"
#include "gaugehost/flight_helper.h"
#include "gaugehost/flight_profile.h"
#include "gaugehost/flight_run.h"
#include "gaugehost/options.h"

namespace {

constexpr int kRounds = 11;

template <class Body>
double medianSeconds(Body&& body) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[kRounds / 2];
}

}  // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "oxr-helper-bench-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    oxr::gaugehost::Options options;
    options.modulePath = OXR_MODULE_PATH;
    options.bitmapPath = OXR_BEZEL_PATH;
    options.logPath = folder + "/flight.csv";
    const oxr::gaugehost::FlightProfile profile =
        oxr::gaugehost::parseFlightProfile(oxr::gaugehost::kBuiltinProfile, oxr::gaugehost::kBuiltinProfileName);
    const int64_t updates = oxr::gaugehost::updateCount(profile, options.rate);

    std::FILE* summary = std::fopen((folder + "/summary.txt").c_str(), "w");  // what the runs print
    const double flight = medianSeconds([&] { oxr::gaugehost::runDesk(options, summary); });
    std::fclose(summary);
    const oxr::gaugehost::HelperContext context{"bench", [](int64_t) { return 0.0; }, {}, updates};
    const double helper = medianSeconds([&] {
        oxr::gaugehost::runFlightHelper(context, [&](oxr::gaugehost::HelperReporter& reporter) {
            reporter.phase(oxr::gaugehost::HelperPhase::Flying);
            for (int64_t update = 0; update < updates; ++update) reporter.updated(update);
            reporter.phase(oxr::gaugehost::HelperPhase::Finishing);
        });
    });
    std::filesystem::remove_all(folder);
    const double share = 100.0 * helper / (flight - helper);
    std::printf(
        "desk host: the built-in flight (%lld updates, logged) in %.1f ms; its helper process alone %.2f ms, "
        "%.1f %% of the flight (goal: at most 10 %%)\n",
        static_cast<long long>(updates), flight * 1e3, helper * 1e3, share);
    return share <= 10.0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
