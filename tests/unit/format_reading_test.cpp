#include "gauge/format_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace oxr {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
    double x;
    const char* expected;
};

// Fills the numeric part as the readout does, and checks that it took no
// more than its width and the terminator: terminated, nothing written past.
std::string format(void (*formatter)(char*, double), int width, double x) {
    char guarded[16];
    std::memset(guarded, '#', sizeof guarded);
    formatter(guarded, x);
    for (std::size_t i = static_cast<std::size_t>(width) + 1; i < sizeof guarded; ++i) {
        EXPECT_EQ(guarded[i], '#') << "written past the numeric part for " << x;
    }
    const void* end = std::memchr(guarded, '\0', static_cast<std::size_t>(width) + 1);
    return end == nullptr ? std::string("<unterminated>")
                          : std::string(guarded, static_cast<const char*>(end) - guarded);
}

constexpr Case kReadingCases[] = {
    // Two decimals.
    {0.0, "0.00"},
    {-0.0, "0.00"},
    {0.004, "0.00"},
    {0.006, "0.01"},
    {2.5, "2.50"},
    {9.994, "9.99"},
    {9.995, "9.99"},  // the nearest double lies just below 9.995
    // One decimal.
    {9.996, "10.0"},
    {10.04, "10.0"},
    {10.06, "10.1"},
    {21.0, "21.0"},
    {99.94, "99.9"},
    // Whole numbers, right-aligned in four places.
    {99.95, " 100"},  // the nearest double lies just above 99.95
    {100.5, " 101"},
    {9999.4, "9999"},
    {std::nextafter(9999.5, 0.0), "9999"},
    // Small negatives that round to zero.
    {-0.004, "0.00"},
    {-0.0149, "0.00"},
    {std::nextafter(-0.015, 0.0), "0.00"},
    // Not finite: read as 0.
    {kNaN, "0.00"},
    {kInf, "0.00"},
    {-kInf, "0.00"},
    // Over the range of four characters: five digits, or a negative rounding.
    {9999.5, "****"},
    {10000.0, "****"},
    {1e10, "****"},
    {4294967296.0 * 100.0, "****"},
    {std::numeric_limits<double>::max(), "****"},
    {-0.015, "****"},
    {-0.02, "****"},
    {-1.0, "****"},
    {-2147483648.0, "****"},
    {-std::numeric_limits<double>::max(), "****"},
};

TEST(FormatReading, WritesFourCharactersWhoseDecimalsShrinkAsTheValueGrows) {
    for (const Case& c : kReadingCases) {
        EXPECT_EQ(format(formatReading, kReadingWidth, c.x), c.expected) << "x = " << c.x;
    }
}

constexpr Case kRangeCases[] = {
    {457.1, "  457"},        {94.99, "   95"},
    {0.0, "    0"},          {0.49, "    0"},
    {-0.5, "    0"},         {std::nextafter(-1.5, 0.0), "    0"},
    {99999.49, "99999"},     {kInf, "    0"},
    {-kInf, "    0"},        {kNaN, "    0"},
    {99999.5, "*****"},      {1e6, "*****"},
    {2147483648.0, "*****"}, {4294967296.0 + 7, "*****"},
    {-1.5, "*****"},         {-100.0, "*****"},
    {-1e300, "*****"},
};

TEST(FormatRangeNumber, WritesFivePlacesOrStars) {
    for (const Case& c : kRangeCases) {
        EXPECT_EQ(format(formatRangeNumber, kRangeWidth, c.x), c.expected) << "range = " << c.x;
    }
}

}  // namespace
}  // namespace oxr
