/*
 * Turns the command line into Options, or throws a UsageError that says which argument is wrong.
 * parseOptions first looks for a call for help, then walks the arguments, finds each in the option
 * table and converts its value: numberOf and wholeNumberOf check numbers against a range, pathOf
 * refuses "-" where no standard stream is meant, and parseClick takes a click apart. Each option
 * is judged by itself here, without regard to the others.
 */
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "abi/click_area_records.h"
#include "common/message_text.h"
#include "common/nearest_name.h"
#include "common/option_reader.h"
#include "common/tool_error.h"
#include "decimal_number.h"
#include "option_table.h"

namespace oxr::gaugehost {

namespace {

// Both bounds are allowed values: --rate takes 0.1 and 1000 themselves. A text that parseDecimal
// cannot turn into a number is refused before the option's own range is looked at.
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
    if (value < low || value > high) {
        char range[64];
        // %g keeps the bounds short, so 64 bytes are ample: 1e9 is printed as 1e+09.
        std::snprintf(range, sizeof range, "%g to %g", low, high);
        throw tools::UsageError(option + ": " + tools::excerpt(text) + " is outside " + range);
    }
    return value;
}

// The cast needs a value that fits int32_t, so `low` and `high` must lie within that type, as 1
// and 16 do for --scale. Wholeness is tested on the value: 2.5 differs from its floor, 2, and is
// refused.
int32_t wholeNumberOf(const std::string& option, const std::string& text, double low, double high) {
    const double value = numberOf(option, text, low, high);
    if (value != std::floor(value)) throw tools::UsageError(option + ": a whole number, not " + tools::excerpt(text));
    return static_cast<int32_t>(value);
}

// A click's coordinate: whole pixels only, as --scale takes whole numbers.
int32_t pixelOf(const std::string& text) {
    // The gauge's size is not known here; 1e6 is a coarse bound that keeps the cast within
    // int32_t.
    const double value = numberOf("--click", text, 0, 1e6);
    if (value != std::floor(value))
        throw tools::UsageError("--click: a whole number of pixels, not " + tools::quoted(text));
    return static_cast<int32_t>(value);
}

}  // namespace

// Takes "2.5:left@10,20" apart from the outside in: the colon gives the time 2.5 and leaves
// "left@10,20", the @ gives "10,20" and so x 10 and y 20, and what is left, "left", must be a
// button's name exactly.
CommandClick parseClick(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        throw tools::UsageError("--click: expected TIME:left or TIME:right, not " + tools::quoted(text));
    CommandClick click;
    // There is no flight here to measure the time against, so the bounds are only wide ones.
    click.time = numberOf("--click", text.substr(0, colon), -1e9, 1e9);
    std::string button = text.substr(colon + 1);
    const auto at = button.find('@');
    // Without an @ the click keeps the coordinates that CommandClick starts with.
    if (at != std::string::npos) {
        const std::string where = button.substr(at + 1);
        const auto comma = where.find(',');
        if (comma == std::string::npos)
            throw tools::UsageError("--click: expected @X,Y, not " + tools::quoted("@" + where));
        click.x = pixelOf(where.substr(0, comma));
        click.y = pixelOf(where.substr(comma + 1));
        // Cuts off the position so that the comparisons below see the bare name.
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

namespace {

// The option a bare argument most likely stands for, by its form.
std::string_view likelyOptionFor(const std::string& operand) {
    // The length is compared first because the subtraction is unsigned and would wrap around for
    // an operand shorter than the ending.
    const auto endsWith = [&](std::string_view tail) {
        return operand.size() >= tail.size() && operand.compare(operand.size() - tail.size(), tail.size(), tail) == 0;
    };
    // Endings match in lower case only; anything else gets the general hint at the end. The texts
    // are literals, so the returned view outlives the call.
    if (endsWith(".csv") || endsWith(".txt") || operand == "-") return "a profile is given with --profile";
    if (endsWith(".so") || endsWith(".gau")) return "a module is given with --module";
    if (endsWith(".bmp") || endsWith(".dib")) return "a bitmap is given with --bitmap";
    if (endsWith(".png")) return "a picture is written with --png or --sheet";
    return "see --help";
}

// Exact names only; null for an unknown one, which parseOptions answers with a suggestion.
const OptionEntry* entryOf(const std::string& name) {
    for (const OptionEntry& entry : optionTable())
        if (entry.name == name) return &entry;
    return nullptr;
}

// "-" is a standard stream for --profile and --log alone: for another
// file's option it is refused, not taken as a file of that name.
std::string pathOf(const std::string& option, const std::string& value) {
    // --profile and --log do not come through here, so their "-" reaches Options unchanged. "./-"
    // passes as an ordinary path.
    if (value != "-") return value;
    const bool input = option == "--module" || option == "--bitmap";
    throw tools::UsageError(option + " -: only " +
                            (input ? "--profile reads standard input" : "--log writes to standard output") +
                            "; name a " + (option == "--frames" ? "folder" : "file") + " (./- for one named -)");
}

}  // namespace

std::string nearestOption(const std::string& typed) {
    // The start of one option written alone ("--sh") first, then the option
    // a slip or two away ("--rat", "--rtae"); options are lower case, so
    // "--RATE" is near "--rate" too.
    std::string written = typed;
    // Folds A to Z by hand, so the result does not depend on the locale.
    std::transform(written.begin(), written.end(), written.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    std::vector<std::string_view> names;
    std::string_view started;
    int starts = 0;
    for (const OptionEntry& entry : optionTable()) {
        names.push_back(entry.name);
        // More than three characters means the dashes and at least two letters, so "--s" counts as
        // the start of nothing.
        if (written.size() > 3 && entry.name.substr(0, written.size()) == written) {
            started = entry.name;
            ++starts;
        }
    }
    // A start counts only when a single option has it: "--sh" gives --sheet, but "--pr" begins
    // both --profile and --print-profile and is left to nearestName. An empty result means no
    // suggestion.
    return std::string(starts == 1 ? started : tools::nearestName(written, names, 2));
}

Options parseOptions(int argc, const char* const* argv) {
    Options options;
    // -h and --help win over every other argument, however wrong the others are.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0 ||
            std::strncmp(argv[i], "--help=", 7) == 0) {
            // Each argument is looked at alone, so "--log --help" asks for help too, not for a log
            // of that name. The scan ends at "--".
            options.help = true;
            return options;
        }
    tools::OptionReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string& option = arguments.argument();
        // A lone "-" is let through to the next check, where likelyOptionFor points to --profile.
        if (arguments.isOperand() && option.size() > 1 && option[0] == '-')
            throw tools::UsageError(tools::excerpt(option) + ": an argument after -- (gaugehost takes options only)");
        if (arguments.isOperand())
            throw tools::UsageError(tools::excerpt(option) + ": not an option (options start with --); " +
                                    std::string(likelyOptionFor(option)));
        const OptionEntry* entry = entryOf(option);
        if (entry == nullptr) {
            const std::string nearest = nearestOption(option);
            throw tools::UsageError("unknown option " + tools::excerpt(option) +
                                    (nearest.empty() ? " (see --help)" : " (did you mean " + nearest + "?)"));
        }
        // The table decides which options take a value, so this holds for a new flag without a
        // change here.
        if (entry->value.empty() && arguments.hasAttachedValue()) throw tools::UsageError(option + " takes no value");
        // Paths go through pathOf except for --profile and --log, which may name a standard
        // stream. --click adds to a list, while the other options set a single field.
        if (option == "--module")
            options.modulePath = pathOf(option, arguments.value());
        else if (option == "--bitmap")
            options.bitmapPath = pathOf(option, arguments.value());
        else if (option == "--profile")
            options.profilePath = arguments.value();
        else if (option == "--rate")
            options.rate = numberOf(option, arguments.value(), 0.1, 1000);
        else if (option == "--click")
            options.clicks.push_back(parseClick(arguments.value()));
        else if (option == "--log")
            options.logPath = arguments.value();
        else if (option == "--frames")
            options.framesDir = pathOf(option, arguments.value());
        else if (option == "--every")
            options.every = numberOf(option, arguments.value(), 0.001, 1e9);
        else if (option == "--png")
            options.pngPath = pathOf(option, arguments.value());
        else if (option == "--sheet")
            options.sheetPath = pathOf(option, arguments.value());
        else if (option == "--scale")
            options.scale = wholeNumberOf(option, arguments.value(), 1, 16);
        else if (option == "--print-profile")
            options.printProfile = true;
        else if (option == "--help-profile")
            options.helpProfile = true;
        else if (option == "--version")
            options.version = true;
    }
    // Fields whose options were not given keep the defaults of Options.
    return options;
}

}  // namespace oxr::gaugehost
