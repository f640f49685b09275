// gaugehost run as a program on the built module.
#include <gtest/gtest.h>

#include <filesystem>

#include "gaugehost/rgba_image.h"
#include "support/short_diff.h"
#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using test::runGaugehost;
using test::sameRecords;
using test::sameText;
using test::ScratchDirectory;

// The path is quoted so that blanks in it do not split it into several arguments. The blank in
// front lets the option be joined straight onto other text.
const std::string kModule = " --module '" + test::kModulePath + "'";

// Flow 10.5 + 10.5 gives the 21.0 GPH total, and the tanks hold 40 + 40 + 0 = 80. speed and speed2
// differ (120 and 100) so that a readout shows which of the two it was worked out from. The
// expected log depends on all these numbers, so change them together.
constexpr const char* kShortFlight =
    "time,engines,flow1,flow2,speed,speed2,fuel1,fuel2,fuel3,click\n"
    "0,2,10.5,10.5,120,100,40,40,0,\n"
    "1,2,10.5,10.5,120,100,40,40,0,left\n"
    "2,2,10.5,10.5,120,100,40,40,0,left\n"
    "3,2,10.5,10.5,120,100,40,40,0,left\n"
    "4,2,10.5,10.5,120,100,40,40,0,right\n"
    "5,2,10.5,10.5,120,100,40,40,0,left\n";

// Each row is worked out from the same inputs, only the clicks changing what is shown: 21 / 120 =
// 0.175, shown as 0.18 GPM, and 80 / 21 x 120 = 457 NM. The right click at 4 s turns red to green
// and the cost rises from 2.26 to 2.71, the ratio 120 / 100, so green goes by speed2. At 5 s the
// right click turns it back to red and the left one steps from CostPerMile round to FuelFlow.
TEST(DeskRun, LogHoldsTheReadoutOfEveryUpdate) {
    ScratchDirectory dir;
    const std::string profile = dir.write("flight.csv", kShortFlight);
    // The right click at 5 s from the command line comes before the profile's left.
    const auto run =
        runGaugehost(dir, kModule + " --profile " + profile + " --rate 1 --click 5:right --log " + dir.file("log.csv"));
    // Asserted, not expected: a failed run may leave no log to compare, and its stderr says why.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(sameText(test::readText(dir.file("log.csv")),
                         "time,readout,colour,mode,total_flow,dark,clicks\n"
                         "0.000,\"21.0 GPH\",red,FuelFlow,21.0000,0,\n"
                         "1.000,\"0.18 GPM\",red,FuelPerMile,21.0000,0,left\n"
                         "2.000,\"  457 NM\",red,Range,21.0000,0,left\n"
                         "3.000,\"$2.26 PM\",red,CostPerMile,21.0000,0,left\n"
                         "4.000,\"$2.71 PM\",green,CostPerMile,21.0000,0,right\n"
                         "5.000,\"21.0 GPH\",red,FuelFlow,21.0000,0,right left\n"));
}

TEST(DeskRun, LinesOnStdoutWithoutALog) {
    ScratchDirectory dir;
    // At --rate 2 updates come 0.5 s apart, so this flight is exactly two updates, the second with
    // the electrical failure on.
    const std::string profile = dir.write("flight.csv", "time,flow1,elec_fail\n0,4,0\n0.5,5,1\n");
    const auto run = runGaugehost(dir, kModule + " --profile " + profile + " --rate 2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(sameText(
        run.out,
        "    0.000 s  \"4.00 GPH\"  red    FuelFlow         4.00 GPH total\n"
        "    0.500 s  \"5.00 GPH\"  red    FuelFlow         5.00 GPH total  (not drawn: electrical failure)\n"));
}

// A click made while the readout is dark still counts: the left one at 0.5 s moves the mode to
// FuelPerMile, and that mode is still there at 1 s when the power is back. The dashes are not the
// failure's doing, as they stay at 1 s with dark at 0; the profile has no speed column to divide
// the flow by.
TEST(DeskRun, TheLogSaysWhenTheReadoutIsDark) {
    ScratchDirectory dir;
    const std::string profile = dir.write("flight.csv", "time,flow1,elec_fail,click\n0,4,0,\n0.5,5,1,left\n1,5,0,\n");
    const auto run = runGaugehost(dir, kModule + " --profile " + profile + " --rate 2 --log " + dir.file("log.csv"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::readText(dir.file("log.csv")),
              "time,readout,colour,mode,total_flow,dark,clicks\n"
              "0.000,\"4.00 GPH\",red,FuelFlow,4.0000,0,\n"
              "0.500,\"---- GPM\",red,FuelPerMile,5.0000,1,left\n"
              "1.000,\"---- GPM\",red,FuelPerMile,5.0000,0,\n");
}

// All the picture outputs are asked for in one run, so that they can be checked against each other
// as well as for their own size.
TEST(DeskRun, WritesFramesFinalFrameAndSheet) {
    ScratchDirectory dir;
    const std::string profile = dir.write("flight.csv", kShortFlight);
    const auto run =
        runGaugehost(dir, kModule + " --profile " + profile + " --frames " + dir.file("frames") + " --every 2 --png " +
                              dir.file("final.png") + " --sheet " + dir.file("sheet.png") + " --scale 2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no progress bar: stderr is no terminal
    // The listing is compared whole, so a temporary file left behind would fail the test just as a
    // missing frame would.
    EXPECT_TRUE(sameText(dir.listing(),
                         "final.png\nflight.csv\nframes\nframes/frame_0000.png\nframes/frame_0001.png\n"
                         "frames/frame_0002.png\nframes/frame_0003.png\nsheet.png\n"));
    // 304 x 118 is a panel of 152 x 59 enlarged by --scale 2.
    const RgbaImage final = readPng(dir.file("final.png"));
    EXPECT_EQ(final.width, 304);
    EXPECT_EQ(final.height, 118);
    // Enlarged without smoothing: every 2 x 2 block is one colour.
    for (int32_t y = 0; y < final.height; y += 2)
        for (int32_t x = 0; x < final.width; x += 2)
            ASSERT_TRUE(final.at(x, y) == final.at(x + 1, y + 1) && final.at(x + 1, y) == final.at(x, y + 1));
    // Frames at 0, 2 and 4 s, and the last update's at 5 s.
    EXPECT_TRUE(sameRecords(readPng(dir.file("frames/frame_0003.png")).pixels, final.pixels));
    // At least two enlarged frames wide, which shows that the sheet sets frames side by side; its
    // exact layout is left free.
    EXPECT_GE(readPng(dir.file("sheet.png")).width, 2 * 304);
}

// Made by gaugehost itself:
//   gaugehost --profile tests/data/golden_profile.csv --png tests/data/golden_range_red.png
// Compared with a tolerance, for small differences between FreeType versions.
TEST(DeskRun, FrameMatchesTheGoldenImage) {
    // The log is written only to help when the pictures differ; nothing here reads it.
    ScratchDirectory dir;
    const auto run = runGaugehost(dir, kModule + " --profile '" + test::kTestDataDir + "/golden_profile.csv' --png " +
                                           dir.file("frame.png") + " --log " + dir.file("log.csv"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const RgbaImage frame = readPng(dir.file("frame.png"));
    const RgbaImage golden = readPng(test::kTestDataDir + "/golden_range_red.png");
    // The sizes must agree before the loop, which indexes the golden pixels by the frame's count.
    ASSERT_EQ(frame.width, golden.width);
    ASSERT_EQ(frame.height, golden.height);
    int32_t differing = 0;
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        const Rgba &a = frame.pixels[i], &b = golden.pixels[i];
        // A pixel is judged by its worst channel, alpha included: a difference of 16 still passes
        // as equal, 17 counts as differing.
        const int32_t most =
            std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
        differing += most > 16;
    }
    // At most one pixel in a hundred may differ, rounded down: 89 for an image of 8,968 pixels.
    EXPECT_LE(differing, static_cast<int32_t>(frame.pixels.size() / 100));
}

// Each case has one thing wrong and asks for every kind of output, so an output opened before the
// input was checked would show in the folder.
TEST(DeskRun, BadInputIsOneLineAndWritesNothing) {
    ScratchDirectory dir;
    const std::string d = dir.path();
    dir.write("short.csv", "time,speed\n0,1\n1\n");
    dir.write("word.csv", "time,speed\n0,fast\n");
    dir.write("backwards.csv", "time,speed\n5,1\n4,1\n");
    dir.write("text.so", std::string(200, 'x'));
    dir.write("text.bmp", "BM");
    struct Case {
        std::string arguments, message;
        int exitCode;
    };
    // Exit code 1 is for a file that cannot be read or used, 2 for a command line that is itself
    // wrong. A new case has to pick its code by that rule.
    const Case cases[] = {
        {kModule + " --profile " + d + "/short.csv", d + "/short.csv:3: 1 field where the header has 2", 1},
        {kModule + " --profile " + d + "/word.csv", d + "/word.csv:2: speed is not a number: \"fast\"", 1},
        {kModule + " --profile " + d + "/backwards.csv", d + "/backwards.csv:3: time goes backwards: 4 after 5", 1},
        {kModule + " --profile " + d + "/none.csv", "cannot read profile " + d + "/none.csv: No such file or directory",
         1},
        {" --module " + d + "/none.so", "cannot load module " + d + "/none.so: No such file or directory", 1},
        {" --module " + d + "/text.so", "cannot load module " + d + "/text.so: not an ELF file", 1},
        {" --module '" + std::string(NOT_A_GAUGE_PATH) + "' --bitmap '" + test::kBezelPath + "'",
         std::string(NOT_A_GAUGE_PATH) + ": not a gauge module (no Linkage)", 1},
        {kModule + " --bitmap " + d + "/none.bmp", "cannot read bitmap " + d + "/none.bmp: No such file or directory",
         1},
        {kModule + " --bitmap " + d + "/text.bmp", d + "/text.bmp: not a usable bitmap (too short)", 1},
        {kModule + " --rate fast", "--rate: not a number: \"fast\"", 2},
        {kModule + " --click 3:middle", "--click: the button is left or right, not \"middle\"", 2},
        {kModule + " --frobnicate", "unknown option --frobnicate (see --help)", 2},
        {kModule + " --rat 18", "unknown option --rat (did you mean --rate?)", 2},
    };
    // Taken after the bad inputs are written, so that they belong to the expected listing.
    const std::string before = dir.listing();
    for (const Case& c : cases) {
        // The outputs follow the faulty arguments, so the run has to report the fault and not what
        // comes after it.
        const auto run = runGaugehost(dir, c.arguments + " --log " + d + "/log.csv --png " + d + "/final.png --sheet " +
                                               d + "/sheet.png --frames " + d + "/frames");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        // Compared whole, prefix and line end included, so a second line on stderr fails as well.
        EXPECT_EQ(run.err, "gaugehost: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(sameText(dir.listing(), before)) << c.arguments;
    }
}

// Run without --profile, which is what brings in the built-in flight. Its clicks must lead through
// all eight pairs of colour and mode.
TEST(DeskRun, BuiltInProfileShowsEveryModeInBothColours) {
    ScratchDirectory dir;
    const auto run = runGaugehost(dir, kModule + " --log " + dir.file("log.csv"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = test::readText(dir.file("log.csv"));
    // Colour and mode are neighbouring columns of the log, so one search such as ",red,Range,"
    // finds a row with both; the commas at its ends keep it to whole fields.
    for (const char* colour : {"red", "green"})
        for (const char* mode : {"FuelFlow", "FuelPerMile", "Range", "CostPerMile"})
            EXPECT_NE(log.find(std::string(",") + colour + "," + mode + ","), std::string::npos)
                << colour << " " << mode;
    // The flight must also have moments when a figure per mile cannot be given. The quotes are
    // part of the search, so the whole readout has to match.
    for (const char* dashes : {"\"---- GPM\"", "\"$---- PM\""}) EXPECT_NE(log.find(dashes), std::string::npos);
}

}  // namespace
}  // namespace oxr::gaugehost
