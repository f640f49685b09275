/*
 * Checks how CSV flight profiles are parsed, loaded from disk and sampled at a moment of the
 * flight. Text goes through the parser to give either a profile, whose kept rows, tokens and
 * clicks are looked at, or one error message compared word for word. Sampling then reads a parsed
 * profile at chosen times, between rows, on them and outside them. The last test ties the two ways
 * in together: a file loaded in pieces must end as the same text parsed whole.
 */
#include "gaugehost/flight_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "abi/click_area_records.h"
#include "common/tool_error.h"
#include "test_support.h"

namespace oxr::gaugehost {
namespace {

// Gives the message of the ToolError, or "no error" when the text parses, so that a text wrongly
// accepted fails the comparison with its message. Other exceptions pass through and fail the test.
// The name p.csv is only what the messages quote; no such file is read.
std::string errorOf(const std::string& text) {
    try {
        parseFlightProfile(text, "p.csv");
    } catch (const tools::ToolError& e) {
        return e.what();
    }
    return "no error";
}

// The tail shared by the messages about unknown columns; a column added to the parser has to be
// added here too.
const std::string kColumns =
    "time, engines, flow1 to flow4, speed, speed2, fuel1 to fuel3, var<token>, elec_fail and click";

TEST(FlightProfile, BadInputNamesFileAndLine) {
    struct Case {
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {"time,speed\n0,1\n2\n", "p.csv:3: 1 field where the header has 2"},
        {"time,speed\n0,1\n1,2,3\n", "p.csv:3: 3 fields where the header has 2"},
        {"# flight\ntime,speed\n\n0,fast\n", "p.csv:4: speed is not a number: \"fast\""},
        {"time,speed\n0,\n", "p.csv:2: speed is not a number: \"\""},
        {"time,speed\n0,nan\n", "p.csv:2: speed is not a number: \"nan\""},
        {"time,speed\n5,1\n4,1\n", "p.csv:3: time goes backwards: 4 after 5"},
        {"speed,time\n1,0\n", "p.csv:1: the header must start with time, not \"speed\""},
        {"time,altitude\n", "p.csv:1: unknown column \"altitude\"; the columns are " + kColumns},
        {"time,varx\n", "p.csv:1: unknown column \"varx\"; the columns are " + kColumns},
        {"time,flow1,var137\n", "p.csv:1: column var137 names token 137 again"},
        {"time,speed,speed\n", "p.csv:1: column speed appears twice"},
        {"time,elec_fail\n0,0.5\n", "p.csv:2: elec_fail must be 0 or 1, not 0.5"},
        {"time,click\n0,middle\n", "p.csv:2: click must be left, right or empty, not \"middle\""},
        {"# nothing\n\n", "p.csv: no header line"},
        {"time,speed\n", "p.csv: no rows after the header"},
        // Numbers are decimal; beyond a double's range is out of range.
        {"time,speed\n0,0x10\n", "p.csv:2: speed is not a number: \"0x10\""},
        {"time,speed\n0,inf\n", "p.csv:2: speed is not a number: \"inf\""},
        {"time,speed\n0,1e400\n", "p.csv:2: speed is out of range: \"1e400\""},
        {"time,speed\n0,-1e400\n", "p.csv:2: speed is out of range: \"-1e400\""},
        {"time,speed\n1e400,1\n", "p.csv:2: time is out of range: \"1e400\""},
        {"time,speed\n0,1 2\n", "p.csv:2: speed is not a number: \"1 2\""},
        {"time,speed\n0,e5\n", "p.csv:2: speed is not a number: \"e5\""},
        {"time,speed\n0,1e\n", "p.csv:2: speed is not a number: \"1e\""},
        {"time,speed\n0,.\n", "p.csv:2: speed is not a number: \".\""},
        // Bounded: the flight's length and the header's width.
        {"time,speed\n0,1\n172800.001,1\n",
         "p.csv:3: time 172800.001 is more than 172800 s (48 hours) after the first row's 0"},
        {"time,speed\n-1e308,1\n1e308,1\n",
         "p.csv:3: time 1e308 is more than 172800 s (48 hours) after the first row's -1e+308"},
        // Quoted fields are escaped and cut.
        {"time,speed\n0,\x1B[31m\n", "p.csv:2: speed is not a number: \"\\x1B[31m\""},
        {"time,click\n0,\xC3\xA9\n", "p.csv:2: click must be left, right or empty, not \"\\xC3\\xA9\""},
        {"time,\"speed\"\n",
         "p.csv:1: a quoted field, \"\\x22speed\\x22\": quotes are not read, write the field without them"},
        {"time,speed\n0,1234567890123456789012345678901234567890123456789012345678901234567890x\n",
         "p.csv:2: speed is not a number: \"123456789012345678901234567890123456789012345678901234567890\"..."},
        // Lines end with LF, CR LF or CR; a byte-order mark is no part of the header.
        {"time,speed\r0,1\r2\r", "p.csv:3: 1 field where the header has 2"},
        {"\xEF\xBB\xBFspeed\n", "p.csv:1: the header must start with time, not \"speed\""},
    };
    // The text itself is printed on a failure, as these cases have no name.
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;
}

// What a profile from a spreadsheet or an editor gets wrong, each told with
// what to do, word for word.
TEST(FlightProfile, MessagesSayWhatToDo) {
    // The text is a std::string here, since some cases hold zero bytes, at which a plain C string
    // would end. Those cases give their length explicitly, and it has to be changed along with the
    // literal.
    struct Case {
        const char* what;
        std::string text, message;
    };
    // A zero byte alone does not make a file UTF-16: zeros in every other place between letters
    // do, on either side, but the program's header and the run of zeros only are told as not being
    // text. Likewise a wrong separator is named outright in the header, while in a row the field
    // count comes first.
    const Case cases[] = {
        {"semicolons", "time;speed\n0;1\n", "p.csv:1: fields are separated by commas, not semicolons: \"time;speed\""},
        {"tabs", "time\tspeed\n0\t1\n", "p.csv:1: fields are separated by commas, not tabs: \"time\\x09speed\""},
        {"a semicolon row", "time,speed\n0;1\n",
         "p.csv:2: 1 field where the header has 2; fields are separated by commas"},
        {"a quoted header", "\"time\",\"speed\"\n0,1\n",
         "p.csv:1: a quoted field, \"\\x22time\\x22\": quotes are not read, write the field without them"},
        {"a quoted number", "time,speed\n0,\"1\"\n",
         "p.csv:2: a quoted field, \"\\x221\\x22\": quotes are not read, write the field without them"},
        {"UTF-16 from Notepad", std::string("\xFF\xFEt\0i\0m\0e\0,\0s\0\n\0", 16),
         "p.csv:1: the file is UTF-16: save it as UTF-8 or ANSI"},
        {"UTF-16 without its mark", std::string("t\0i\0m\0e\0\n\0", 10),
         "p.csv:1: the file is UTF-16: save it as UTF-8 or ANSI"},
        {"UTF-16, big-endian, without its mark", std::string("\0t\0i\0m\0e\0\r\0\n", 12),
         "p.csv:1: the file is UTF-16: save it as UTF-8 or ANSI"},
        {"a program, not a profile", std::string("\177ELF\2\1\1\0\0\0\n\0\3", 13),
         "p.csv:1: not a text file (a zero byte), a profile is CSV text"},
        {"zero bytes only", std::string(8, '\0'), "p.csv:1: not a text file (a zero byte), a profile is CSV text"},
        {"a slip in a name", "time,sped\n",
         "p.csv:1: unknown column \"sped\" (did you mean speed?); the columns are " + kColumns},
        {"two slips", "time,fule1\n",
         "p.csv:1: unknown column \"fule1\" (did you mean fuel1?); the columns are " + kColumns},
        {"capitals", "time,FLOW1\n", "p.csv:1: unknown column \"FLOW1\": column names are lower case (flow1)"},
        {"a capital time", "Time,speed\n",
         "p.csv:1: the header must start with time, not \"Time\": column names are lower case"},
        {"a comma at the end", "time,speed,\n0,1,\n", "p.csv:1: an empty column (a comma at the end of the header?)"},
        {"two commas", "time,,speed\n", "p.csv:1: an empty column (two commas in a row?)"},
        {"one field", "time,speed\n0\n", "p.csv:2: 1 field where the header has 2"},
        {"fields", "time\n0,1\n", "p.csv:2: 2 fields where the header has 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.what;
}

// The header is read apart from the rows: a row that looks like a header,
// or a header whose names look like numbers, is taken for what its place makes it.
TEST(FlightProfile, HeaderAndRowsAreReadApart) {
    EXPECT_EQ(errorOf("time,speed\ntime,speed\n"), "p.csv:2: time is not a number: \"time\"");
    EXPECT_EQ(errorOf("time,1\n"), "p.csv:1: unknown column \"1\"; the columns are " + kColumns);
    const FlightProfile p = parseFlightProfile("# c\n\ntime,speed\n# c\n0,1\n\n2,3\n", "p.csv");
    EXPECT_EQ(p.rowCount(), 2u);
    EXPECT_EQ(p.lastRowLine, 7);
}

// Tokens follow the header's order, and a row's values follow the tokens. Time is held apart: the
// row starts with the 1 of engines. A var column takes its token from its name, so var999 is 999.
TEST(FlightProfile, ColumnsNameTheirTokens) {
    const FlightProfile p = parseFlightProfile(
        "time,engines,flow1,flow2,flow3,flow4,speed,speed2,fuel1,fuel2,fuel3,var999\n0,1,2,3,4,5,6,7,8,9,10,11\n", "p");
    EXPECT_EQ(p.tokens, (std::vector<int32_t>{267, 137, 172, 207, 242, 61, 32, 304, 305, 303, 999}));
    EXPECT_EQ(std::vector<double>(p.row(0).begin(), p.row(0).end()),
              (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// Between rows the speed is a straight line: at 2.5 s it is 100 + (200 - 100) x 0.25 = 125. Before
// the first row and after the last it holds their values. With two rows at 10 s the speed climbs
// towards 200 and steps to 300 at that moment.
TEST(FlightProfile, SamplesInterpolateHoldAndStep) {
    // CRLF line ends and blanks around fields are taken in stride.
    const FlightProfile p = parseFlightProfile(
        "time, speed ,elec_fail,click\r\n0,100,0,\r\n10, 200 ,1,left\r\n10,300,0,right\r\n20,300,0,\r\n", "p");
    struct Case {
        double t, speed;
        bool failure;
    };
    const Case cases[] = {
        {-5, 100, false}, {0, 100, false},  {2.5, 125, false}, {9.99, 199.9, false},
        {10, 300, false}, {15, 300, false}, {20, 300, false},  {99, 300, false},
    };
    // One sample is used for all the calls, so each must overwrite what the one before left, the
    // failure flag included.
    FlightSample s;
    for (const Case& c : cases) {
        sampleFlight(p, c.t, s);
        EXPECT_NEAR(s.values[0], c.speed, 1e-9) << c.t;
        EXPECT_EQ(s.electricalFailure, c.failure) << c.t;
    }
    // The failure row at 10 s is followed at once by a row without it: the
    // failure holds from its row's time, until the next row.
    const FlightProfile held = parseFlightProfile("time,elec_fail\n0,0\n5,1\n8,0\n", "p");
    // The failure is a step and not a slope: off at 4.9, on from 5 and throughout 7.9, off again
    // exactly at 8.
    for (const auto& [t, failure] : {std::pair{4.9, false}, {5.0, true}, {7.9, true}, {8.0, false}}) {
        sampleFlight(held, t, s);
        EXPECT_EQ(s.electricalFailure, failure) << t;
    }
    // Both clicks at 10 s are kept in the order of their rows, though the first of the two rows
    // never shows in a sample at that time.
    ASSERT_EQ(p.clicks.size(), 2u);
    EXPECT_EQ(p.clicks[0].eventWord(), oxr::LeftClick);
    EXPECT_EQ(p.clicks[1].eventWord(), oxr::RightClick);
    EXPECT_EQ(p.timeOf(p.clicks[1]), 10.0);
}

TEST(FlightProfile, KeepsOfOneTimeWhatSamplingReads) {
    // Five rows at 1 s: the flight comes up to the first (10) and goes on
    // from the last (30); the three between are never sampled, nor kept.
    // Their failures are the last's; their clicks all made, a run as one.
    const std::string rows =
        "time,speed,elec_fail,click\n0,0,0,\n1,10,1,left\n1,99,0,left\n1,-5,1,left\n"
        "1,7,0,right\n1,30,1,right\n2,40,0,\n";
    const FlightProfile p = parseFlightProfile(rows, "p");
    // Two entries for 1 s: the value arrived at and the one left from. 99, -5 and 7 are gone.
    EXPECT_EQ(p.times, (std::vector<double>{0, 1, 1, 2}));
    EXPECT_EQ(p.values, (std::vector<double>{0, 10, 30, 40}));
    // Still the last row's line in the text, not a count of the rows kept.
    EXPECT_EQ(p.lastRowLine, 8);
    FlightSample s;
    // 0.999 s comes up to the first value at 1 s, 10 x 0.999 = 9.99. From 1 s on the line starts
    // at 30, so 1.5 s lies halfway to 40, and the failure is that of the last row at 1 s.
    for (const auto& [t, speed, failure] :
         {std::tuple{0.5, 5.0, false}, {1.0, 30.0, true}, {1.5, 35.0, true}, {0.999, 9.99, false}}) {
        sampleFlight(p, t, s);
        EXPECT_DOUBLE_EQ(s.values[0], speed) << t;
        EXPECT_EQ(s.electricalFailure, failure) << t;
    }
    ASSERT_EQ(p.clicks.size(), 2u);
    EXPECT_EQ(p.clicks[0].eventWord(), oxr::LeftClick);
    // Three left clicks in a row become one entry with count 3, and the two right ones after them
    // another. Merging across a change of button would lose the order.
    EXPECT_EQ(p.clicks[0].count(), 3u);
    EXPECT_EQ(p.clicks[1].eventWord(), oxr::RightClick);
    EXPECT_EQ(p.clicks[1].count(), 2u);
}

// Forms that must be read: a sign in front, a point with no digits on one side, and a capital E. A
// number too small for a double, 1e-400, becomes 0, whereas one too large is an error. Subnormals
// keep their value instead of being refused or flushed to 0.
TEST(FlightProfile, ReadsDecimalNumbersAndSubnormals) {
    const FlightProfile p =
        parseFlightProfile("time,speed,speed2,fuel1\n0,4.9e-324,-1e-310,+3.\n.5,1E2,-0,1e-400\n", "p");
    EXPECT_EQ(p.times, (std::vector<double>{0, 0.5}));
    EXPECT_EQ(std::vector<double>(p.row(0).begin(), p.row(0).end()), (std::vector<double>{4.9e-324, -1e-310, 3}));
    EXPECT_EQ(std::vector<double>(p.row(1).begin(), p.row(1).end()), (std::vector<double>{100, 0, 0}));
    // The comparison above takes -0 and 0 as equal, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(p.row(1)[1]));
}

TEST(FlightProfile, HeadersUpToTheirLimit) {
    std::string header = "time", row = "0";
    // With time, 1023 var columns make the 1024 allowed. Each value equals its token, so a column
    // out of place would show.
    for (int i = 0; i < 1023; ++i) header += ",var" + std::to_string(i), row += "," + std::to_string(i);
    const FlightProfile widest = parseFlightProfile(header + "\n" + row + "\n", "p");
    EXPECT_EQ(widest.tokens.size(), 1023u);
    EXPECT_EQ(widest.row(0)[1022], 1022.0);
    // One column more makes 1025. There are no rows either, but the width is what gets reported.
    EXPECT_EQ(errorOf(header + ",var1023\n"), "p.csv:1: 1025 columns, more than the limit of 1024");
}

// Interpolating as a + (b - a) x share fails on the first column: 1e308 - -1e308 is beyond a
// double and becomes infinite. The other columns cover equal values at the very top of the range,
// where a rounding upwards would overflow, a subnormal, and a change of sign.
TEST(FlightProfile, SamplesStayBetweenTheirRows) {
    // Rows whose difference overflows, rows equal, rows of opposite sign.
    const FlightProfile p = parseFlightProfile(
        "time,flow1,flow2,flow3,speed\n0,-1e308,1.7976931348623157e308,-0,5\n1,1e308,1.7976931348623157e308,1e-310,-"
        "5\n",
        "p");
    FlightSample s;
    // The times crowd the ends, where rounding could push a value just past its row: 1e-300 is
    // barely after the first and nextafter gives the last double before 1.
    for (const double t : {0.0, 1e-300, 0.25, 0.5, 0.999999, std::nextafter(1.0, 0.0), 1.0}) {
        sampleFlight(p, t, s);
        for (size_t i = 0; i < s.values.size(); ++i) {
            const double a = p.row(0)[i], b = p.row(1)[i];
            EXPECT_TRUE(std::isfinite(s.values[i])) << t << " " << i;
            // The bounds themselves are allowed, as a sample at a row's time has that row's value.
            EXPECT_TRUE(s.values[i] >= std::min(a, b) && s.values[i] <= std::max(a, b)) << t << " " << i;
        }
    }
    // At a row's time, its values bit for bit: -0 stays -0.
    sampleFlight(p, 0.0, s);
    // Index 2 is flow3, written as -0 in the first row.
    EXPECT_TRUE(std::signbit(s.values[2]));
    EXPECT_EQ(s.values[0], -1e308);
    sampleFlight(p, 0.5, s);
    // Halfway between -1e308 and 1e308 must be exactly 0, with no tolerance.
    EXPECT_EQ(s.values[0], 0.0);
    EXPECT_EQ(s.values[1], 1.7976931348623157e308);
    struct Case {
        double a, b, share, expected;
    };
    // A share of 0 has to give the first value and 1 the second, both exactly. The last two cases
    // run the same slope up and down: a quarter of the way from 0 to 10 is 2.5, and from 10 to 0
    // it is 7.5.
    const Case cases[] = {
        {-1e308, 1e308, 0.5, 0.0},  {-1e308, 1e308, 1.0, 1e308}, {-1e308, 1e308, 0.0, -1e308},
        {1e308, 1e308, 0.3, 1e308}, {0.0, 10.0, 0.25, 2.5},      {10.0, 0.0, 0.25, 7.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(interpolate(c.a, c.b, c.share), c.expected) << c.a << " " << c.b << " " << c.share;
}

TEST(FlightProfile, MissingFileIsNamed) {
    try {
        loadFlightProfile("/no/such/flight.csv");
        // A load that returns normally fails the test here.
        FAIL();
    } catch (const tools::ToolError& e) {
        EXPECT_STREQ(e.what(), "cannot read profile /no/such/flight.csv: No such file or directory");
    }
}

TEST(FlightProfile, AFileReadInPiecesReadsAsTheWholeText) {
    // The file is read a MiB at a time: a CR LF split between two pieces, a
    // lone CR at a piece's end, a long line across pieces, and a line without
    // its end at the file's end, each read as the whole text is.
    const std::string header = "time,speed\r\n#";
    const size_t piece = size_t{1} << 20;
    std::vector<std::string> texts;
    texts.push_back(header + std::string(piece - 1 - header.size(), 'x') + "\r\n0,1\r\n1,fast\r\n");
    // Here the CR ends the piece too, but the next piece starts with a 0 and not an LF, so it must
    // end its line alone.
    texts.push_back(header + std::string(piece - 1 - header.size(), 'x') + "\r0,1\r1,fast\r");
    // A byte-order mark and a field of 3 MiB, so that one line runs through several pieces.
    texts.push_back("\xEF\xBB\xBFtime,speed\n0," + std::string(3 * piece, '7') + "\n1,2\n2,fast");
    texts.push_back("time,speed\n0,1\n2,2");
    test::ScratchDirectory dir;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string path = dir.write("p" + std::to_string(i) + ".csv", texts[i]);
        std::string whole, pieces;
        try {
            // Parsed under the file's own path, so that messages from both ways in name the same
            // file.
            const FlightProfile p = parseFlightProfile(texts[i], path);
            whole = std::to_string(p.rowCount()) + " rows to line " + std::to_string(p.lastRowLine);
        } catch (const tools::ToolError& e) {
            whole = e.what();
        }
        try {
            const FlightProfile p = loadFlightProfile(path);
            pieces = std::to_string(p.rowCount()) + " rows to line " + std::to_string(p.lastRowLine);
        } catch (const tools::ToolError& e) {
            pieces = e.what();
        }
        // Each side is either a row count with its last line or an error message, so an error on
        // one side only shows up as a difference too.
        EXPECT_EQ(pieces, whole) << i;
    }
}

}  // namespace
}  // namespace oxr::gaugehost
