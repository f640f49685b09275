// The numeric parts of the readout: four characters for a reading, five for
// a range. A reading is decided first (its form and its integers, all the
// floating-point work), then written with the one wsprintfA directive set of
// its form, so that a readout costs one wsprintfA call.
#pragma once

#include <cstdint>

namespace oxr {

inline constexpr int kReadingWidth = 4;  // characters of formatReading's text
inline constexpr int kRangeWidth = 5;    // characters of formatRangeNumber's text

// How a value is shown.
enum ReadingForm : int32_t {
    TwoDecimals = 0,  // "2.50": whole, point, two digits
    OneDecimal = 1,   // "10.1": two-digit whole, point, one digit
    WholeNumber = 2,  // " 101": right-aligned in four places (five for a range)
    OutOfRange = 3,   // "****": negative, or too wide for the places
};

struct Reading {
    ReadingForm form;
    int32_t whole;     // the integer part, or the whole number
    int32_t fraction;  // the decimals of TwoDecimals and OneDecimal, else 0
};

// x with two decimals below about 9.995, one below about 99.95, none up to
// 9999.5. Not-a-number and infinities read 0.00. A finite x whose rounding
// would be negative (x * 100 + 0.5 at or below -1) or need five digits
// (x + 0.5 at or above 10000) is OutOfRange.
Reading decideReading(double x);

// A range to the nearest whole number (WholeNumber); values that are not
// finite read 0; a finite range whose rounding would be negative or need six
// digits is OutOfRange.
Reading decideRange(double range);

// Writes the kReadingWidth characters of decideReading(x) and a terminator
// at out, which holds at least kReadingWidth + 1 bytes.
void formatReading(char* out, double x);
// Writes the kRangeWidth characters of decideRange(range) and a terminator
// at out, which holds at least kRangeWidth + 1 bytes.
void formatRangeNumber(char* out, double range);

}  // namespace oxr
