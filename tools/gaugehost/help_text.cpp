/*
 * Builds the usage text, the profile help, the manual page and the bash completion from the
 * option, column and exit status tables, so that a new table entry appears in them without a
 * change here. Each builder walks the tables it needs and returns a finished string; they share no
 * changing state and can be called in any order. Plain paragraphs are filled by wrapped(), while
 * manual page text is escaped by roff() and left for the man formatter to fill.
 */
#include "help_text.h"

#include <string_view>

#include "abi/module_records.h"
#include "option_table.h"

namespace oxr::gaugehost {

namespace {

constexpr std::string_view kSummary =
    "Flies the gauge module through a flight profile, as the simulator's panel would.";
constexpr std::string_view kForms = "Options take a value as --rate 18 or --rate=18; -- ends the options.";
constexpr std::string_view kProfileRules[] = {
    "A flight profile is CSV text: a header row of column names, then a row per time.",
    "Fields are separated by commas and are not quoted; names are lower case.",
    "Lines starting with # are comments; lines end with LF, CR LF or CR.",
    "Values are interpolated linearly between rows; two rows at one time make a step.",
};

// Text already at or over the width comes back unchanged, never cut.
std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

constexpr size_t kDescriptionColumn = 25;
constexpr size_t kLineWidth = 79;

// `lead`, then `words` filled to kLineWidth, later lines indented by `indent`.
std::string wrapped(std::string lead, std::string_view words, size_t indent) {
    std::string text;
    std::string line = std::move(lead);
    bool empty = true;  // no word on the line yet
    while (!words.empty()) {
        const size_t end = words.find(' ');
        const std::string_view word = words.substr(0, end);
        words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
        // The 1 is the blank before the word: a line of 70 and a word of 8 make 79 and stay, a
        // word of 9 wraps. A line with no word yet takes any word, so an overlong one does not
        // leave a blank line before it.
        if (!empty && line.size() + 1 + word.size() > kLineWidth) {
            text += line + "\n";
            line = std::string(indent, ' ');
            empty = true;
        }
        if (!empty) line += ' ';
        line += word;
        empty = false;
    }
    return text + line + "\n";
}

std::string nameAndValue(const OptionEntry& option) {
    std::string text(option.name);
    if (!option.value.empty()) text.append(" ").append(option.value);
    return text;
}

// What an option takes and what holds without it: "0.1 to 1000 per second; default 18".
std::string rangeAndFallback(const OptionEntry& option) {
    std::string text(option.range);
    // The separator is written only after a range. With neither range nor fallback the result is
    // empty, which callers take as no extra line.
    if (!option.fallback.empty())
        text += (text.empty() ? "" : "; ") + std::string("default: ") + std::string(option.fallback);
    return text;
}

// Text for roff: backslashes and hyphens escaped, no line starting with a control character.
std::string roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // An unescaped backslash would start a roff escape, and a plain hyphen may be printed as a
        // typographic one; "--rate" becomes "\-\-rate", which shows as typed.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // The zero-width \& keeps roff from reading the line as a request. Only the front of the text
    // is tested, so callers pass one line at a time.
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

std::string usageText() {
    std::string text = "usage: gaugehost [options]\n" + wrapped("", kSummary, 0) + wrapped("", kForms, 0) + "\n";
    for (const OptionEntry& option : optionTable()) {
        // Two blanks, the name padded to 22 and one more blank make 25, the column where later
        // lines are indented to. A longer name still gets its blank and only shifts its own first
        // line.
        text +=
            wrapped("  " + padded(nameAndValue(option), kDescriptionColumn - 3) + " ", option.what, kDescriptionColumn);
        if (const std::string more = rangeAndFallback(option); !more.empty())
            text += wrapped(std::string(kDescriptionColumn, ' '), more, kDescriptionColumn);
    }
    std::string columns;
    for (const ColumnEntry& column : profileColumnTable())
        columns += (columns.empty() ? "" : ", ") + std::string(column.name);
    text += "\n" + wrapped("Profile columns: ", columns + " (see --help-profile)", 2) + "\nExit status:\n";
    // Two blanks, a one-digit status and two blanks fill the 5 columns of the indent.
    for (const ExitEntry& exit : exitTable())
        text += wrapped("  " + std::to_string(exit.status) + "  ", exit.meaning, 5);
    return text + "\nMore in man gaugehost and in " + std::string(kDocsPath) + "\n";
}

std::string profileHelpText() {
    std::string rules;
    for (const std::string_view rule : kProfileRules) rules.append(rules.empty() ? "" : " ").append(rule);
    std::string text = wrapped("", rules, 0);
    text += "\nColumns (time first, then any of the others, each once):\n";
    for (const ColumnEntry& column : profileColumnTable())
        text += "  " + padded(std::string(column.name), 16) + " " + std::string(column.meaning) + "\n";
    return text + "\ngaugehost --print-profile prints the built-in flight, a starting point.\n";
}

std::string versionText() {
    // The literals are joined at compile time, so OXR_VERSION has to be a string literal itself.
    return "gaugehost " OXR_VERSION "\nmodule OXR.Frugalyzer " OXR_VERSION " (gauge layout " +
           std::to_string(oxr::kDescriptorLayoutVersion) + ")\n";
}

std::string manualPage() {
    std::string page = ".TH GAUGEHOST 1 \"\" \"gaugehost " OXR_VERSION
                       "\" \"User Commands\"\n"
                       ".SH NAME\ngaugehost \\- fly the OXR.Frugalyzer gauge module without the simulator\n"
                       ".SH SYNOPSIS\n.B gaugehost\n[\\fIoptions\\fR]\n.SH DESCRIPTION\n" +
                       roff(kSummary) + "\n.PP\n" + roff(kForms) + "\n.SH OPTIONS\n";
    for (const OptionEntry& option : optionTable()) {
        // The font changes stand outside roff(), which would escape their backslashes. After .TP
        // the first line is the tag and the next its indented text.
        page += ".TP\n.B " + roff(option.name) + (option.value.empty() ? "" : " \\fI" + roff(option.value) + "\\fR") +
                "\n" + roff(option.what) + "\n";
        if (const std::string more = rangeAndFallback(option); !more.empty()) page += ".br\n" + roff(more) + "\n";
    }
    page += ".SH FLIGHT PROFILES\n";
    // Each rule is escaped on its own, since each starts a line of the page; the formatter fills
    // them into one paragraph.
    for (const std::string_view rule : kProfileRules) page += roff(rule) + "\n";
    for (const ColumnEntry& column : profileColumnTable())
        page += ".TP\n.B " + roff(column.name) + "\n" + roff(column.meaning) + "\n";
    page += ".SH EXIT STATUS\n";
    for (const ExitEntry& exit : exitTable())
        page += ".TP\n.B " + std::to_string(exit.status) + "\n" + roff(exit.meaning) + "\n";
    return page + ".SH SEE ALSO\n" + roff(kDocsPath) + " in the sources of OXR.Frugalyzer.\n";
}

std::string bashCompletion() {
    std::string files, folders, values, all;
    for (const OptionEntry& option : optionTable()) {
        const std::string name(option.name);
        all += (all.empty() ? "" : " ") + name;
        std::string& group = option.kind == ValueKind::File     ? files
                             : option.kind == ValueKind::Folder ? folders
                                                                : values;
        // An option without a value also ends up with the values group above, so it is held back
        // here; otherwise nothing would be offered after it. The bars make each group one case
        // pattern.
        if (option.kind != ValueKind::None) group += (group.empty() ? "" : "|") + name;
    }
    // Bash splits --opt=value at the '=' into three words. Names are read a
    // line each and marked as file names, so that blanks in them stay.
    std::string script =
        "# bash completion for gaugehost, written from its option table\n"
        "_gaugehost() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    if [[ $cur == = ]]; then\n"
        "        cur=\n"
        "    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
        "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
        "    fi\n"
        "    case $prev in\n";
    // Returns the rest of a case branch, from the parenthesis that closes its pattern. The --
    // keeps a typed word that starts with a hyphen from being read as an option of compgen.
    const auto names = [](const char* kind) {
        return std::string(") compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen ") + kind +
               " -- \"$cur\"); return ;;\n";
    };
    // An empty group writes no branch, as a case branch without a pattern is a syntax error in
    // bash.
    if (!files.empty()) script += "        " + files + names("-f");
    if (!folders.empty()) script += "        " + folders + names("-d");
    if (!values.empty()) script += "        " + values + ") COMPREPLY=(); return ;;\n";
    // Reached when the word before takes no value: the option names are offered, with -h added by
    // hand.
    return script + "    esac\n    COMPREPLY=($(compgen -W \"" + all +
           " -h\" -- \"$cur\"))\n}\ncomplete -F _gaugehost gaugehost\n";
}

}  // namespace oxr::gaugehost
