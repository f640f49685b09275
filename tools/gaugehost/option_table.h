// gaugehost's options, described once: --help, the manual page and the
// shell completion are all written from this table, so that none of them
// can name an option the others do not.
#pragma once

#include <span>
#include <string_view>

namespace oxr::gaugehost {

// What a shell completes an option's value with.
enum class ValueKind { None, File, Folder, Number, Click };

struct OptionEntry {
    std::string_view name;      // "--rate"
    std::string_view value;     // "N"; empty for an option that takes none
    ValueKind kind;             // what the shell completes it with
    std::string_view what;      // what it does, one line
    std::string_view range;     // its values and unit, or empty
    std::string_view fallback;  // what holds without it, or empty
};

std::span<const OptionEntry> optionTable();

// The exit statuses, each with what it means.
struct ExitEntry {
    int status;
    std::string_view meaning;
};
std::span<const ExitEntry> exitTable();

// The profile's columns, one line each: name and meaning.
struct ColumnEntry {
    std::string_view name;
    std::string_view meaning;
};
std::span<const ColumnEntry> profileColumnTable();

// Where the whole description of the tool is, in the sources.
inline constexpr std::string_view kDocsPath = "docs/gaugehost.md";

}  // namespace oxr::gaugehost
