// Times updateReadout of the built module in each mode and speed source
// through BenchHost, next to the same readouts composed with snprintf, and
// prints how many times faster the gauge is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "snprintf_readout.h"

namespace {

using oxr::bench::Case;

// Ordered so that each case is one mode click from the one before, with a source click added only
// between {3, 0} and {0, 1}.
constexpr Case kCases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}};

std::string caseName(const Case& c) {
    return std::string(oxr::bench::kModeNames[c.displayMode]) + "/" + oxr::bench::kSourceNames[c.speedSource];
}

// Both implementations give the same text in every case, or nothing is timed.
bool sameReadouts(oxr::bench::BenchHost& host) {
    // A mismatch does not end the loop, so one run reports every case that differs.
    bool same = true;
    for (const Case& c : kCases) {
        host.select(c);
        oxr::bench::bindSnprintfReadout(host, c);
        host.update();
        char gauge[16];
        // Both callbacks write into the host's one buffer, so the gauge's text is copied out
        // before the second update overwrites it. The 16 bytes are the whole buffer,
        // BenchHost::kTextBytes.
        std::memcpy(gauge, host.buffer(), sizeof gauge);
        host.update(oxr::bench::snprintfReadout);
        if (std::strcmp(gauge, host.buffer()) != 0) {
            std::fprintf(stderr, "%s: gauge \"%s\", snprintf \"%s\"\n", caseName(c).c_str(), gauge, host.buffer());
            same = false;
        }
    }
    return same;
}

// Prints as the console reporter does and keeps each time under its benchmark's name, for the
// ratio table that main prints afterwards. A later run of the same name replaces the earlier one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const oxr::hostkit::ModuleFile module(OXR_MODULE_PATH);
    if (!module.ok()) {
        std::fprintf(stderr, "%s\n", module.error().c_str());
        return 1;
    }
    oxr::bench::BenchHost host(module);
    if (!sameReadouts(host)) return 1;
    for (const Case& c : kCases) {
        // The lambdas run only in RunSpecifiedBenchmarks, so host, held by reference, has to live
        // until then.
        benchmark::RegisterBenchmark(("gauge/" + caseName(c)).c_str(), [&host, c](benchmark::State& state) {
            // Outside the timed loop. The library may call this several times to settle on an
            // iteration count; select then finds nothing left to click.
            host.select(c);
            for (auto _ : state) benchmark::DoNotOptimize(host.update());
        });
        benchmark::RegisterBenchmark(("snprintf/" + caseName(c)).c_str(), [&host, c](benchmark::State& state) {
            // No clicks here: this callback takes its mode from the binding, not from the gauge.
            oxr::bench::bindSnprintfReadout(host, c);
            // The host's part of update is timed here as it is for the gauge, so the ratio
            // compares whole updates, not formatting alone.
            for (auto _ : state) benchmark::DoNotOptimize(host.update(oxr::bench::snprintfReadout));
        });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-24s %12s %12s %8s\n", "mode/speed source", "gauge ns", "snprintf ns", "ratio");
    for (const Case& c : kCases) {
        const double gauge = reporter.nanoseconds["gauge/" + caseName(c)];
        const double other = reporter.nanoseconds["snprintf/" + caseName(c)];
        // A benchmark left out by a command-line filter has no entry; operator[] then gives 0.0
        // and the row is dropped, which also avoids dividing by zero.
        if (gauge <= 0.0 || other <= 0.0) continue;
        std::printf("%-24s %12.1f %12.1f %7.1fx\n", caseName(c).c_str(), gauge, other, other / gauge);
    }
    benchmark::Shutdown();
    return 0;
}
