// Pieces of the tools' one-line messages.
#pragma once

#include <string>
#include <string_view>

namespace oxr::tools {

// How much of an offending field a message quotes.
inline constexpr size_t kQuotedFieldLimit = 60;

// `text` with every control byte, non-ASCII byte, quote and backslash
// written as \xNN, cut to kQuotedFieldLimit characters (then "..."), so that a message
// stays one printable line of bounded length.
std::string excerpt(std::string_view text);

// The excerpt in double quotes (any "..." outside them).
std::string quoted(std::string_view text);

// How much of a path a message shows.
inline constexpr size_t kPathTextLimit = 200;

// A path for a message: every byte outside printable ASCII as \xNN; whole
// when that takes at most kPathTextLimit characters, else cut to fewer and
// ended with an ellipsis, so that it never takes more.
std::string pathText(std::string_view path);

// `message` with each whole `path` in it shown as pathText shows it: for
// messages made by code that knows no cutting rule (the host kit's).
std::string withPathShown(std::string message, std::string_view path);

// A whole message made safe for a terminal: every byte outside printable
// ASCII as \xNN, but for the ellipsis that marks a cut path.
std::string printable(std::string_view message);

// strerror(errorNumber) as a string.
std::string systemReason(int errorNumber);

}  // namespace oxr::tools
