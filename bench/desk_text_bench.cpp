// What drawing the readout costs the desk host: 900,000 panel updates of
// the built module, once with a fuel flow that changes the readout at every
// update and once with a steady one, in turns, the median of each. First as
// a user runs it, `gaugehost --profile P --log L` (the goal: the changing
// readout within 3 times the steady one); then the flight alone, the panel's
// updates with nothing written, where the text's share shows most. Beside
// it, how the heap in use grew from the 1,000th update to the last: drawn
// text holds no memory of its own.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gaugehost/desk_run.h"
#include "gaugehost/dib_bitmap.h"
#include "gaugehost/flight_profile.h"
#include "gaugehost/flight_run.h"
#include "gaugehost/options.h"
#include "gaugehost/panel_host.h"

namespace {

using namespace oxr::gaugehost;

constexpr int kRounds = 3;
constexpr double kRate = 18.0;
// 900,000 updates at 18 a second: the last at 49,999.94 s.
constexpr double kLastTime = 49999.95;

// One engine's flow from 0 to 9.99 GPH and back every 50 s: about 0.011 GPH
// an update, so the "x.xx GPH" readout changes at every update.
std::string changingProfile() {
    std::string text = "time,engines,flow1\n";
    int row = 0;
    for (; row * 50.0 < kLastTime; ++row) text += std::to_string(row * 50) + ",1," + (row % 2 ? "9.99" : "0") + "\n";
    return text + std::to_string(kLastTime) + ",1," + (row % 2 ? "9.99" : "0") + "\n";
}

std::string steadyProfile() { return "time,engines,flow1\n0,1,5\n" + std::to_string(kLastTime) + ",1,5\n"; }

// The panel's updates alone, in this process.
struct Flight {
    double seconds = 0.0;
    int64_t updates = 0, changes = 0, textDraws = 0;
    long long heapGrowth = 0;  // bytes in use at the last update less at the 1,000th
};

Flight fly(const FlightProfile& profile, const RgbaImage& bezel) {
    const oxr::hostkit::ModuleFile module(OXR_MODULE_PATH);
    PanelHost host(module);
    host.addBitmapResource(kBezelResourceId, bezel);
    Flight flight;
    const int64_t count = updateCount(profile, kRate);
    std::string last;
    size_t heapAt1000 = 0, heapAtEnd = 0;
    const auto start = std::chrono::steady_clock::now();
    flyProfile(host, profile, {kRate, {}, 0.0, {}, {}}, [&](const UpdateReport& report, bool, int64_t update) {
        ++flight.updates;
        if (report.readout != last) ++flight.changes, last = report.readout;
        if (update == 1000) heapAt1000 = mallinfo2().uordblks;
        if (update == count - 1) heapAtEnd = mallinfo2().uordblks;
    });
    flight.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    flight.textDraws = host.textDraws();
    flight.heapGrowth = static_cast<long long>(heapAtEnd) - static_cast<long long>(heapAt1000);
    return flight;
}

template <class Run, class Key>
Run median(std::vector<Run> runs, Key seconds) {
    std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) { return seconds(a) < seconds(b); });
    return runs[runs.size() / 2];
}

// The seconds of a whole desk run of `profilePath`, its log written into `folder`.
double runOnDesk(const std::string& profilePath, const std::string& folder) {
    Options options;
    options.modulePath = OXR_MODULE_PATH;
    options.bitmapPath = OXR_BEZEL_PATH;
    options.profilePath = profilePath;
    options.rate = kRate;
    options.logPath = folder + "/flight.csv";
    std::FILE* summary = std::fopen((folder + "/summary.txt").c_str(), "w");  // what the run prints
    const auto start = std::chrono::steady_clock::now();
    runDesk(options, summary);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fclose(summary);
    return seconds;
}

void print(const char* what, const Flight& f) {
    std::printf("  the flight alone, %-9s %6.2f s: %lld readout changes, %lld text draws, heap %+lld bytes\n", what,
                f.seconds, static_cast<long long>(f.changes), static_cast<long long>(f.textDraws), f.heapGrowth);
}

}  // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "oxr-text-bench-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    const std::string changingText = changingProfile(), steadyText = steadyProfile();
    std::ofstream(folder + "/changing.csv") << changingText;
    std::ofstream(folder + "/steady.csv") << steadyText;

    const RgbaImage bezel = loadDibFile(OXR_BEZEL_PATH);
    const FlightProfile changing = parseFlightProfile(changingText, "changing readout");
    const FlightProfile steady = parseFlightProfile(steadyText, "steady readout");
    std::vector<double> changingRuns, steadyRuns;
    std::vector<Flight> changingFlights, steadyFlights;
    for (int round = 0; round < kRounds; ++round) {
        changingRuns.push_back(runOnDesk(folder + "/changing.csv", folder));
        steadyRuns.push_back(runOnDesk(folder + "/steady.csv", folder));
        changingFlights.push_back(fly(changing, bezel));
        steadyFlights.push_back(fly(steady, bezel));
    }
    std::filesystem::remove_all(folder);
    const auto itself = [](double seconds) { return seconds; };
    const auto flown = [](const Flight& f) { return f.seconds; };
    const double c = median(changingRuns, itself), s = median(steadyRuns, itself);
    const Flight cf = median(changingFlights, flown), sf = median(steadyFlights, flown);
    const double ratio = c / s;
    std::printf("desk host text: changing vs steady readout, %lld updates each, median of %d runs, in turns:\n",
                static_cast<long long>(cf.updates), kRounds);
    std::printf("  gaugehost --log, changing %6.2f s\n", c);
    std::printf("  gaugehost --log, steady   %6.2f s\n", s);
    print("changing", cf);
    print("steady", sf);
    std::printf("desk host text: the flight alone, changing / steady = %.2f\n", cf.seconds / sf.seconds);
    std::printf("desk host text: gaugehost --log, changing / steady = %.2f (goal: at most 3)\n", ratio);
    return cf.updates == sf.updates && cf.changes == cf.updates && ratio <= 3.0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
