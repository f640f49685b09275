/*
 * Formats a number the way the readout should show it, as a reference to compare with.
 * expectedReading and expectedRangeNumber first sort out finite values too wide for the field,
 * then add 0.5 and cut with truncateLow32, so non-finite input prints as zero digits. writeReadout
 * puts the finished number into its text.
 */
#include "model/readout_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace oxr::test {

int32_t truncateLow32(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0x7FF) return 0;      // infinities and not-a-number
    if (biased < 1023) return 0;        // |x| < 1, subnormals included
    if (biased - 1023 >= 63) return 0;  // |x| >= 2^63: -2^63, whose low 32 bits are 0
    const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int shift = biased - 1075;  // x = significand * 2^shift
    // The range check above limits shift to 10, so the 53-bit significand stays below 2^63. A
    // right shift drops the fraction: 2.5 has shift -51 and gives 2.
    const uint64_t magnitude = shift >= 0 ? significand << shift : significand >> -shift;
    uint32_t low = static_cast<uint32_t>(magnitude);
    if (negative) low = 0u - low;
    return static_cast<int32_t>(low);  // modulo 2^32
}

void expectedReading(char (&out)[kNumberBytes], double x) {
    if (std::isfinite(x) && (x * 100.0 + 0.5 <= -1.0 || x + 0.5 >= 10000.0)) {
        std::snprintf(out, sizeof out, "****");
        return;
    }
    const int32_t b = truncateLow32(x * 100.0 + 0.5);
    // The rounded value picks the format: 9.996 becomes 1000 hundredths, so it moves on to tenths
    // and prints as "10.0".
    if (b / 100 < 10) {
        std::snprintf(out, sizeof out, "%d.%02d", b / 100, b % 100);
        return;
    }
    const int32_t c = truncateLow32(x * 10.0 + 0.5);
    if (c / 10 < 100) {
        std::snprintf(out, sizeof out, "%2d.%d", c / 10, c % 10);
        return;
    }
    std::snprintf(out, sizeof out, "%4d", truncateLow32(x + 0.5));
}

void expectedRangeNumber(char (&out)[kNumberBytes], double range) {
    const double rounded = range + 0.5;
    if (std::isfinite(range) && (rounded <= -1.0 || rounded >= 100000.0)) {
        std::snprintf(out, sizeof out, "*****");
        return;
    }
    std::snprintf(out, sizeof out, "%5d", truncateLow32(rounded));
}

void writeReadout(char* out, std::size_t capacity, const char* format, const char* number) {
    if (number == nullptr) {
        std::snprintf(out, capacity, "%s", format);
    } else {
        std::snprintf(out, capacity, format, number);
    }
}

}  // namespace oxr::test
