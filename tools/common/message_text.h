// Pieces of the tools' one-line messages.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// How much of an offending field a message quotes.
inline constexpr size_t kQuotedFieldLimit = 60;

// `text` with every control byte, non-ASCII byte, quote and backslash
// written as \xNN, cut to kQuotedFieldLimit characters (then "..."), so that a message
// stays one printable line of bounded length.
std::string excerpt(std::string_view text);

// The excerpt in double quotes (any "..." outside them).
std::string quoted(std::string_view text);

// A whole message made safe for a terminal: control bytes as \xNN, the rest
// (paths in UTF-8 among them) as it is.
std::string printable(std::string_view message);

// strerror(errorNumber) as a string.
std::string systemReason(int errorNumber);

}  // namespace tools
