// What gaugehost reports of each panel update: a line for people on stdout,
// or a CSV row for --log (docs/gaugehost.md, "The log"). Whatever bytes the
// module wrote, each is one line: the readout is a quoted field with its
// quotes doubled and every byte outside printable ASCII, and the backslash,
// written as \xNN.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oxr::gaugehost {

// The same click made `count` times over.
struct ClickRun {
    uint32_t eventWord = 0;  // oxr::LeftClick, oxr::RightClick, or what the command line gave
    uint32_t count = 1;
};

struct UpdateReport {
    double time = 0.0;                  // seconds into the flight
    std::string readout;                // the text the gauge wrote
    uint32_t colour = 0;                // the text colour, Win32 0x00BBGGRR
    double totalFlow = 0.0;             // what the text callback returned, gallons per hour
    bool textShown = true;              // false while a failure hides the text
    std::vector<ClickRun> clicks = {};  // delivered just before this update, in order
};

// "red", "green", or "#RRGGBB" for any other colour.
std::string colourName(uint32_t win32Colour);
// The display mode the readout's label shows: FuelFlow, FuelPerMile, Range,
// CostPerMile, or "unknown".
const char* modeOfReadout(const std::string& readout);

// The readout as the log and the lines show it: in double quotes, a quote
// doubled, every byte outside printable ASCII and the backslash as \xNN.
std::string readoutField(std::string_view readout);
// The clicks as the log shows them: "left", "right" (any other event word
// as 0xNNNNNNNN), a run of the same click as "left*3", runs separated by
// blanks; empty for none.
std::string clicksText(const std::vector<ClickRun>& clicks);

extern const char* const kLogHeader;                  // the CSV header line, with its newline
std::string logRow(const UpdateReport& report);       // with its newline
std::string displayLine(const UpdateReport& report);  // with its newline

}  // namespace oxr::gaugehost
