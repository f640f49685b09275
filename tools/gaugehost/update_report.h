// What gaugehost reports of each panel update: a line for people on stdout,
// or a CSV row for --log.
#pragma once

#include <cstdint>
#include <string>

namespace oxr::gaugehost {

struct UpdateReport {
    double time = 0.0;       // seconds into the flight
    std::string readout;     // the text the gauge wrote
    uint32_t colour = 0;     // the text colour, Win32 0x00BBGGRR
    double totalFlow = 0.0;  // what the text callback returned, gallons per hour
    bool textShown = true;   // false while a failure hides the text
};

// "red", "green", or "#RRGGBB" for any other colour.
std::string colourName(uint32_t win32Colour);
// The display mode the readout's label shows: FuelFlow, FuelPerMile, Range,
// CostPerMile, or "unknown".
const char* modeOfReadout(const std::string& readout);

extern const char* const kLogHeader;                  // the CSV header line, with its newline
std::string logRow(const UpdateReport& report);       // with its newline
std::string displayLine(const UpdateReport& report);  // with its newline

}  // namespace oxr::gaugehost
