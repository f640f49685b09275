/*
 * Holds the options, exit statuses and profile columns as constant tables and lends them out as
 * spans. The texts are for the reader of the help, but the option names and the empty value fields
 * also steer parseOptions, which looks each option up here before it acts on it.
 */
#include "option_table.h"

namespace oxr::gaugehost {

namespace {

// An entry makes a name known and open to suggestion by nearestOption; parseOptions still needs a
// branch of its own to act on it. The ranges are prose: the limits enforced are numbers in
// options.cpp, such as 0.1 and 1000 for --rate, so a changed limit has to be changed in both
// places. An empty value field makes the parser refuse a value attached to the name.
constexpr OptionEntry kOptions[] = {
    {"--module", "FILE", ValueKind::File, "the gauge module to load", "", "OXR.Frugalyzer.so beside gaugehost"},
    {"--bitmap", "FILE", ValueKind::File, "the bezel bitmap, a DIB or .bmp", "at most 4096 pixels a side, 64 MiB",
     "bezel.bmp beside the module"},
    {"--profile", "FILE", ValueKind::File, "the flight profile, CSV (see --help-profile); - reads standard input",
     "at most 256 MiB, 48 hours", "the built-in flight"},
    {"--rate", "N", ValueKind::Number, "panel updates per second", "0.1 to 1000 per second", "18"},
    {"--click", "T:BUTTON[@X,Y]", ValueKind::Click,
     "click left or right at T seconds, at gauge pixel X,Y; may be repeated",
     "T within the flight, X,Y whole pixels on the gauge", "the middle of the gauge"},
    {"--log", "FILE", ValueKind::File, "write the log, a CSV row per update; - writes it to standard output", "",
     "a line per update on standard output"},
    {"--frames", "DIR", ValueKind::Folder, "write a PNG frame every --every seconds into DIR", "at most 10000 frames",
     ""},
    {"--every", "SECONDS", ValueKind::Number, "time between frames, for --frames and --sheet", "0.001 to 1e9 seconds",
     "10"},
    {"--png", "FILE", ValueKind::File, "write the final frame as PNG", "", ""},
    {"--sheet", "FILE", ValueKind::File, "write a contact sheet of the frames as PNG",
     "at most 4096 frames and 33554432 pixels", ""},
    {"--scale", "N", ValueKind::Number, "enlarge frames N times, without smoothing", "1 to 16, whole", "1"},
    {"--print-profile", "", ValueKind::None, "print the built-in profile and exit", "", ""},
    {"--help-profile", "", ValueKind::None, "describe the flight profile's columns and exit", "", ""},
    {"--version", "", ValueKind::None, "print the versions of gaugehost and its module and exit", "", ""},
    {"--help", "", ValueKind::None, "print this and exit (also -h); it wins over every other option", "", ""},
};

// Status 2 belongs to UsageError, the type options.cpp throws; other host errors end in 1.
constexpr ExitEntry kExits[] = {
    {0, "the run is done (or standard output closed early, with no other output: see the docs)"},
    {1, "bad input: a file that cannot be read or used, a limit passed, a failed write, a module that failed"},
    {2, "a bad command line: an unknown option, a bad value, clashing names"},
};

// The names are written for people, not for matching against a header: "flow1 to flow4" stands for
// four columns and "var<token>" for a whole family.
constexpr ColumnEntry kColumns[] = {
    {"time", "seconds; the first column, never going backwards"},
    {"engines", "the number of engines"},
    {"flow1 to flow4", "each engine's fuel flow, gallons per hour"},
    {"speed, speed2", "the two speeds, knots"},
    {"fuel1 to fuel3", "the tanks' fuel, gallons"},
    {"var<token>", "any other host variable by its token, such as var137"},
    {"elec_fail", "0 or 1: the electrical system failed from this row on"},
    {"click", "left, right or empty: a click at this row's time"},
};

}  // namespace

// The spans point into arrays of static storage, so callers may keep them, and pointers to their
// entries, for the whole run.
std::span<const OptionEntry> optionTable() { return kOptions; }
std::span<const ExitEntry> exitTable() { return kExits; }
std::span<const ColumnEntry> profileColumnTable() { return kColumns; }

}  // namespace oxr::gaugehost
