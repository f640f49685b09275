#include "message_text.h"

#include <cstdio>
#include <cstring>

namespace tools {

namespace {

void appendEscaped(std::string& out, unsigned char c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
}

}  // namespace

namespace {

// The escaped text, at most kQuotedFieldLimit characters of it; `cut` tells
// whether some of `text` was left out.
std::string escapedPart(std::string_view text, bool& cut) {
    std::string out;
    cut = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool escape = c < 0x20 || c >= 0x7F || c == '"' || c == '\\';
        if (out.size() + (escape ? 4 : 1) > kQuotedFieldLimit) {
            cut = true;
            break;
        }
        if (escape)
            appendEscaped(out, c);
        else
            out += ch;
    }
    return out;
}

}  // namespace

std::string excerpt(std::string_view text) {
    bool cut = false;
    const std::string part = escapedPart(text, cut);
    return cut ? part + "..." : part;
}

std::string quoted(std::string_view text) {
    bool cut = false;
    const std::string part = escapedPart(text, cut);
    return "\"" + part + (cut ? "\"..." : "\"");
}

std::string printable(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (const char ch : message) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            appendEscaped(out, c);
        else
            out += ch;
    }
    return out;
}

std::string systemReason(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace tools
