/*
 * Turns one panel update into a single line of text, either a CSV row or an aligned line for
 * people. Both row builders pass the report's readout through the same quoting, colour and mode
 * helpers, then through one printf-style formatter. The mode is not stored in the report but
 * worked out from the readout's own text. Apart from constant tables nothing is shared, so calls
 * may come in any order.
 */
#include "update_report.h"

#include <cstdarg>
#include <cstdio>

#include "abi/click_area_records.h"

namespace oxr::gaugehost {

namespace {

struct ModeLabel {
    const char* suffix;
    bool dollar;  // the readout starts with '$'
    const char* mode;
};

// The leading blank keeps the suffixes apart: "12.0 GPM" does not end in " PM", so the order of
// entries does not matter.
constexpr ModeLabel kModeLabels[] = {
    {" GPH", false, "FuelFlow"},
    {" GPM", false, "FuelPerMile"},
    {" NM", false, "Range"},
    {" PM", true, "CostPerMile"},
};

// printf into a string as long as the text needs: a total flow of 1e200
// is 200 digits, and every update stays one whole line.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The measuring pass uses up `arguments`, so the writing pass needs its own copy, taken
    // beforehand.
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra 1 is for the terminator, which lands on the string's own. A failed measurement
    // leaves the text empty.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string colourName(uint32_t win32Colour) {
    if (win32Colour == 0x0000FFu) return "red";
    if (win32Colour == 0x00F54Bu) return "green";
    // Red is the low byte, so 0x0080FF gives "#FF8000"; with the terminator that fills all 8
    // bytes.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", win32Colour & 0xFFu, (win32Colour >> 8) & 0xFFu,
                  (win32Colour >> 16) & 0xFFu);
    return hex;
}

const char* modeOfReadout(const std::string& readout) {
    for (const ModeLabel& label : kModeLabels)
        if (endsWith(readout, label.suffix) && (!label.dollar || (!readout.empty() && readout.front() == '$')))
            return label.mode;
    return "unknown";
}

std::string readoutField(std::string_view readout) {
    std::string field = "\"";
    for (const char ch : readout) {
        // Unsigned, so that byte 0xE9 compares as 233 and not as a negative number.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"') {
            field += "\"\"";
        } else if (c < 0x20 || c >= 0x7F || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            field += hex;
        } else {
            field += ch;
        }
    }
    return field + "\"";
}

namespace {

std::string clickName(uint32_t eventWord) {
    if (eventWord == oxr::LeftClick) return "left";
    if (eventWord == oxr::RightClick) return "right";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", eventWord);
    return hex;
}

}  // namespace

std::string clicksText(const std::vector<ClickRun>& clicks) {
    std::string text;
    for (size_t at = 0; at < clicks.size();) {
        uint64_t made = 0;
        size_t next = at;
        // Merges neighbours only: left 2, left 1, right 1 gives "left*3 right", while left, right,
        // left stays three runs.
        for (; next < clicks.size() && clicks[next].eventWord == clicks[at].eventWord; ++next)
            made += clicks[next].count;
        if (!text.empty()) text += ' ';
        text += clickName(clicks[at].eventWord);
        if (made > 1) text.append("*").append(std::to_string(made));
        at = next;
    }
    return text;
}

const char* const kLogHeader = "time,readout,colour,mode,total_flow,dark,clicks\n";

// The values must keep the column order of kLogHeader. The clicks need no quotes, since they never
// contain a comma.
std::string logRow(const UpdateReport& r) {
    return formatted("%.3f,%s,%s,%s,%.4f,%d,%s\n", r.time, readoutField(r.readout).c_str(),
                     colourName(r.colour).c_str(), modeOfReadout(r.readout), r.totalFlow, r.textShown ? 0 : 1,
                     clicksText(r.clicks).c_str());
}

std::string displayLine(const UpdateReport& r) {
    return formatted("%9.3f s  %s  %-5s  %-11s  %8.2f GPH total%s\n", r.time, readoutField(r.readout).c_str(),
                     colourName(r.colour).c_str(), modeOfReadout(r.readout), r.totalFlow,
                     r.textShown ? "" : "  (not drawn: electrical failure)");
}

}  // namespace oxr::gaugehost
