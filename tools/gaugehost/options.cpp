/*
 * Turns the command line into an Options value and refuses malformed input with a UsageError.
 * parseOptions walks the arguments once, writing over the defaults: paths are stored as given,
 * numbers go through numberOf and clicks through parseClick. Numeric text must first parse as a
 * decimal, then lie in an inclusive range and then, for pixels and the scale, be whole.
 */
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "abi/click_area_records.h"
#include "common/message_text.h"
#include "common/option_reader.h"
#include "common/tool_error.h"
#include "decimal_number.h"

namespace oxr::gaugehost {

// The defaults told here are only text. Those in force are the initialisers in Options, so a new
// rate, frame interval or scale has to be changed in both places.
const char* const kUsage =
    "usage: gaugehost [options]\n"
    "Flies the gauge module through a flight profile, as the simulator's panel would.\n"
    "  --module FILE         gauge module to load (default: OXR.Frugalyzer.so beside gaugehost)\n"
    "  --bitmap FILE         bezel bitmap, a DIB or .bmp (default: bezel.bmp beside the module)\n"
    "  --profile FILE        flight profile CSV (default: the built-in flight)\n"
    "  --rate N              panel updates per second (default: 18)\n"
    "  --click T:BUTTON[@X,Y]  click left or right at T seconds, at gauge pixel X,Y\n"
    "                        (default: the middle); may be repeated\n"
    "  --log FILE            write a CSV line per update instead of lines on stdout\n"
    "  --frames DIR          write a PNG frame every --every seconds into DIR\n"
    "  --every SECONDS       time between frames (default: 10)\n"
    "  --png FILE            write the final frame as PNG\n"
    "  --sheet FILE          write a contact sheet of the frames as PNG\n"
    "  --scale N             enlarge frames N times, without smoothing (default: 1)\n"
    "  --print-profile       print the built-in profile and exit\n"
    "  --help                print this and exit\n";

namespace {

double numberOf(const std::string& option, const std::string& text, double low, double high) {
    double value = 0.0;
    switch (parseDecimal(text, value)) {
        case DecimalStatus::Ok:
            break;
        case DecimalStatus::NotANumber:
            throw tools::UsageError(option + ": not a number: " + tools::quoted(text));
        case DecimalStatus::OutOfRange:
            throw tools::UsageError(option + ": out of range: " + tools::quoted(text));
    }
    // Both bounds are allowed values: with --rate's 0.1 to 1000, 1000 passes and 1001 is refused
    // as outside "0.1 to 1000".
    if (value < low || value > high) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", low, high);
        throw tools::UsageError(option + ": " + tools::excerpt(text) + " is outside " + range);
    }
    return value;
}

int32_t wholeNumberOf(const std::string& option, const std::string& text, double low, double high) {
    const double value = numberOf(option, text, low, high);
    if (value != std::floor(value)) throw tools::UsageError(option + ": a whole number, not " + tools::excerpt(text));
    // The cast is defined only while the caller's bounds fit int32_t; --scale passes 1 to 16.
    return static_cast<int32_t>(value);
}

// A click's coordinate: whole pixels only, as --scale takes whole numbers.
int32_t pixelOf(const std::string& text) {
    // The lower bound of 0 keeps a typed coordinate apart from -1, which stands for the middle of
    // the gauge.
    const double value = numberOf("--click", text, 0, 1e6);
    if (value != std::floor(value))
        throw tools::UsageError("--click: a whole number of pixels, not " + tools::quoted(text));
    return static_cast<int32_t>(value);
}

}  // namespace

// Splits at the first colon, then at the first "@" after it. "3:right@160,30" gives time 3 and
// "right@160,30", then x 160 and y 30, and leaves "right" to be matched as the button.
CommandClick parseClick(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        throw tools::UsageError("--click: expected TIME:left or TIME:right, not " + tools::quoted(text));
    CommandClick click;
    // Negative times are accepted, down to -1e9.
    click.time = numberOf("--click", text.substr(0, colon), -1e9, 1e9);
    std::string button = text.substr(colon + 1);
    const auto at = button.find('@');
    // Without an "@" both coordinates keep their initial -1.
    if (at != std::string::npos) {
        const std::string where = button.substr(at + 1);
        const auto comma = where.find(',');
        if (comma == std::string::npos)
            throw tools::UsageError("--click: expected @X,Y, not " + tools::quoted("@" + where));
        click.x = pixelOf(where.substr(0, comma));
        click.y = pixelOf(where.substr(comma + 1));
        // Cuts the coordinates off, since the comparisons below match the whole string. They also
        // match case, so "Left" is refused.
        button.resize(at);
    }
    if (button == "left")
        click.eventWord = oxr::LeftClick;
    else if (button == "right")
        click.eventWord = oxr::RightClick;
    else
        throw tools::UsageError("--click: the button is left or right, not " + tools::quoted(button));
    return click;
}

Options parseOptions(int argc, const char* const* argv) {
    Options options;
    tools::OptionReader arguments(argc, argv);
    // A repeated option overwrites its earlier value, except --click, which adds to the list.
    while (arguments.next()) {
        const std::string& option = arguments.argument();
        if (option == "--module")
            options.modulePath = arguments.value();
        else if (option == "--bitmap")
            options.bitmapPath = arguments.value();
        else if (option == "--profile")
            options.profilePath = arguments.value();
        else if (option == "--rate")
            options.rate = numberOf(option, arguments.value(), 0.1, 1000);
        else if (option == "--click")
            options.clicks.push_back(parseClick(arguments.value()));
        else if (option == "--log")
            options.logPath = arguments.value();
        else if (option == "--frames")
            options.framesDir = arguments.value();
        else if (option == "--every")
            options.every = numberOf(option, arguments.value(), 0.001, 1e9);
        else if (option == "--png")
            options.pngPath = arguments.value();
        else if (option == "--sheet")
            options.sheetPath = arguments.value();
        else if (option == "--scale")
            options.scale = wholeNumberOf(option, arguments.value(), 1, 16);
        else if (option == "--print-profile")
            options.printProfile = true;
        else if (option == "--help" || option == "-h")
            options.help = true;
        else
            throw tools::UsageError("unknown option " + tools::excerpt(option) + " (see --help)");
    }
    // Reached only when the whole line was good: --help merely sets a flag, so "--help --scale 99"
    // still ends in a UsageError.
    return options;
}

}  // namespace oxr::gaugehost
