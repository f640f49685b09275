/*
 * Pins down how flight profiles are parsed and sampled. Malformed texts go through one helper that
 * turns the exception into a string, so whole messages can be compared in a table. Well-formed
 * texts are checked for their tokens, values and clicks, then sampled at times before, between, on
 * and after their rows.
 */
#include "flight_profile.h"

#include <gtest/gtest.h>

#include "face/click_area.h"
#include "host_error.h"

namespace gaugehost {
namespace {

// The fixed text returned when nothing is thrown matches no expected message, so a bad input that
// parses fails its case.
std::string errorOf(const std::string& text) {
    try {
        parseFlightProfile(text, "p.csv");
    } catch (const HostError& e) {
        return e.what();
    }
    return "no error";
}

TEST(FlightProfile, BadInputNamesFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"time,speed\n0,1\n2\n", "p.csv:3: 1 fields where the header has 2"},
        {"time,speed\n0,1\n1,2,3\n", "p.csv:3: 3 fields where the header has 2"},
        {"# flight\ntime,speed\n\n0,fast\n", "p.csv:4: speed is not a number: \"fast\""},
        {"time,speed\n0,\n", "p.csv:2: speed is not a number: \"\""},
        {"time,speed\n0,nan\n", "p.csv:2: speed is not a number: \"nan\""},
        {"time,speed\n5,1\n4,1\n", "p.csv:3: time goes backwards: 4 after 5"},
        {"speed,time\n1,0\n", "p.csv:1: the header must start with time, not \"speed\""},
        {"time,altitude\n", "p.csv:1: unknown column \"altitude\""},
        {"time,varx\n", "p.csv:1: unknown column \"varx\""},
        {"time,flow1,var137\n", "p.csv:1: column var137 names token 137 again"},
        {"time,speed,speed\n", "p.csv:1: column speed appears twice"},
        {"time,elec_fail\n0,0.5\n", "p.csv:2: elec_fail must be 0 or 1, not 0.5"},
        {"time,click\n0,middle\n", "p.csv:2: click must be left, right or empty, not \"middle\""},
        {"# nothing\n\n", "p.csv: no header line"},
        {"time,speed\n", "p.csv: no rows after the header"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;
}

TEST(FlightProfile, ColumnsNameTheirTokens) {
    const FlightProfile p = parseFlightProfile(
        "time,engines,flow1,flow2,flow3,flow4,speed,speed2,fuel1,fuel2,fuel3,var999\n0,1,2,3,4,5,6,7,8,9,10,11\n", "p");
    // Tokens keep the order of the columns, and time has none, so the row's values start at 1, not
    // at the time 0. A varN column stands for token N directly.
    EXPECT_EQ(p.tokens, (std::vector<int32_t>{267, 137, 172, 207, 242, 61, 32, 304, 305, 303, 999}));
    EXPECT_EQ(std::vector<double>(p.row(0).begin(), p.row(0).end()), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(FlightProfile, SamplesInterpolateHoldAndStep) {
    // CRLF line ends and blanks around fields are taken in stride.
    const FlightProfile p = parseFlightProfile(
        "time, speed ,elec_fail,click\r\n0,100,0,\r\n10, 200 ,1,left\r\n10,300,0,right\r\n20,300,0,\r\n", "p");
    struct Case {
        double t, speed;
        bool failure;
    };
    // At 2.5 s the speed is 100 + 0.25 * 100 = 125. Two rows share 10 s, which makes a step: 9.99
    // s still heads for 200, while 10 s itself takes the later row's 300. Outside the rows the
    // first or last value holds.
    const Case cases[] = {
        {-5, 100, false}, {0, 100, false},  {2.5, 125, false}, {9.99, 199.9, false},
        {10, 300, false}, {15, 300, false}, {20, 300, false},  {99, 300, false},
    };
    // One sample is reused for both profiles, so each call must overwrite what the previous one
    // left.
    FlightSample s;
    for (const Case& c : cases) {
        sampleFlight(p, c.t, s);
        EXPECT_NEAR(s.values[0], c.speed, 1e-9) << c.t;
        EXPECT_EQ(s.electricalFailure, c.failure) << c.t;
    }
    // The failure row at 10 s is followed at once by a row without it: the
    // failure holds from its row's time, until the next row.
    const FlightProfile held = parseFlightProfile("time,elec_fail\n0,0\n5,1\n8,0\n", "p");
    // The first pair is spelled out because the list's element type is deduced from it; the bare
    // braces after it have no type of their own.
    for (const auto& [t, failure] : {std::pair{4.9, false}, {5.0, true}, {7.9, true}, {8.0, false}}) {
        sampleFlight(held, t, s);
        EXPECT_EQ(s.electricalFailure, failure) << t;
    }
    // Four rows yield two clicks, as an empty field makes none. ASSERT stops the test here before
    // the indexing below could run past the end.
    ASSERT_EQ(p.clicks.size(), 2u);
    EXPECT_EQ(p.clicks[0].eventWord, oxr::LeftClick);
    EXPECT_EQ(p.clicks[1].eventWord, oxr::RightClick);
    EXPECT_EQ(p.clicks[1].time, 10.0);
}

TEST(FlightProfile, MissingFileIsNamed) {
    try {
        loadFlightProfile("/no/such/flight.csv");
        // Reached only when loading did not throw.
        FAIL();
    } catch (const HostError& e) {
        EXPECT_STREQ(e.what(), "cannot read profile /no/such/flight.csv: No such file or directory");
    }
}

}  // namespace
}  // namespace gaugehost
