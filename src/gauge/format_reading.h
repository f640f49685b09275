// The numeric parts of the readout: four characters from formatReading, five
// from formatRangeNumber, each into an 8-byte buffer of the caller's.
#pragma once

namespace oxr {

inline constexpr int kNumericPartBytes = 8;  // at most 7 characters and the terminator
using NumericPart = char[kNumericPartBytes];

// x with two decimals below about 9.995 ("2.50"), one below about 99.95
// ("10.1"), none up to 9999.5 (" 101"). Not-a-number and infinities give
// "0.00". A finite x whose rounding would be negative (x * 100 + 0.5 at or
// below -1) or need five digits (x + 0.5 at or above 10000) gives "****".
void formatReading(NumericPart& out, double x);

// A range to the nearest whole number, right-aligned in five places. Values
// that are not finite give "    0"; a finite range whose rounding would be
// negative or need six digits gives "*****".
void formatRangeNumber(NumericPart& out, double range);

}  // namespace oxr
