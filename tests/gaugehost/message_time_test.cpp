// The time a message gives for where a module went wrong: seconds from the
// profile's clock with at most three decimals and no trailing zeros, so that
// "0.85 s" is never "0.850 s" and "10 s" never "1 s" nor "10. s".
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace oxr::gaugehost {
namespace {

TEST(MessageTime, TheUpdateAModuleEndedAtIsToldInSecondsWithoutTrailingZeros) {
    // The module ends the process at its 18th update, update 17 counted from 0.
    const struct {
        const char* rate;
        const char* start;  // the profile's first time
        const char* time;
    } cases[] = {
        {"18", "0", "0.944 s"},                         // 17/18, cut to three decimals
        {"20", "0", "0.85 s"},                          // 0.850
        {"10", "0", "1.7 s"},                           // 1.700
        {"17", "0", "1 s"},                             // 1.000
        {"17", "9", "10 s"},                            // 10.000: the zero before the point kept
        {"8", "0", "2.125 s"},  {"1.7", "-10", "0 s"},  // -10 + 10
    };
    for (const auto& c : cases) {
        test::ScratchDirectory dir;
        dir.write("p.csv", std::string("time,speed\n") + c.start + ",100\n" + std::to_string(std::stod(c.start) + 20) +
                               ",100\n");
        const test::CommandResult run =
            test::runGaugehost(dir, "--module '" + std::string(MISBEHAVING_GAUGE_EXIT) + "' --bitmap '" +
                                        test::kBezelPath + "' --profile '" + dir.file("p.csv") + "' --rate " + c.rate);
        EXPECT_EQ(run.exitCode, 1) << c.rate;
        EXPECT_EQ(run.err, "gaugehost: the module " + std::string(MISBEHAVING_GAUGE_EXIT) +
                               " ended the flight (exit status 3) at update 17, " + c.time + "\n")
            << "rate " << c.rate << ", from " << c.start;
    }
}

}  // namespace
}  // namespace oxr::gaugehost
