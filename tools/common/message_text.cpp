/*
 * Rewrites text byte by byte for one-line messages, turning bytes it will not show into \xNN.
 * excerpt and quoted share escapedPart and differ in how they frame the text and mark a cut, while
 * pathText has its own loop because its ellipsis counts toward the limit. printable takes a whole
 * message, lets that ellipsis through and leaves backslashes alone, so escapes made earlier are
 * not escaped again.
 */
#include "message_text.h"

#include <cstdio>
#include <cstring>

namespace oxr::tools {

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
        // Tested before appending, so an escape is never split: after 58 characters an escape
        // would make 62, and the text ends at 58.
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

namespace {

// Three bytes, but counted as one character in pathText's limit.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool isPrintableAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

std::string pathText(std::string_view path) {
    // Whole when all of it fits; else as much as fits before the ellipsis,
    // which takes the last of the kPathTextLimit characters.
    std::string out;
    size_t characters = 0;
    size_t cutAt = std::string::npos;
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const size_t width = isPrintableAscii(c) ? 1 : 4;
        // Remembers where the ellipsis would have to go but reads on, since the path may still
        // fit. A plain path of 200 characters sets cutAt to 199 and is returned whole; one of 201
        // is cut to 199 and the ellipsis.
        if (cutAt == std::string::npos && characters + width > kPathTextLimit - 1) cutAt = out.size();
        if (width == 1)
            out += ch;
        else
            appendEscaped(out, c);
        characters += width;
        if (characters > kPathTextLimit) break;
    }
    if (characters <= kPathTextLimit) return out;
    out.resize(cutAt);
    return out + std::string(kEllipsis);
}

std::string withPathShown(std::string message, std::string_view path) {
    // An empty path would match at every position and the loop below would never advance.
    if (path.empty()) return message;
    const std::string shown = pathText(path);
    // The search resumes after the inserted text: a plain path is shown as itself and would
    // otherwise be found again forever.
    for (size_t at = message.find(path); at != std::string::npos; at = message.find(path, at + shown.size()))
        message.replace(at, path.size(), shown);
    return message;
}

std::string printable(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (size_t i = 0; i < message.size(); ++i) {
        const auto c = static_cast<unsigned char>(message[i]);
        if (message.substr(i, kEllipsis.size()) == kEllipsis) {
            out += kEllipsis;
            // One less than the ellipsis's length, as the loop's own step passes its last byte.
            i += kEllipsis.size() - 1;
        } else if (isPrintableAscii(c)) {
            out += static_cast<char>(c);
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::string systemReason(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace oxr::tools
