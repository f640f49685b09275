// Win32's results for the wsprintfA directives the gauge uses, held against
// the Linux layer and, under Wine, against USER32's own.
#pragma once

#include <climits>

namespace oxr::test {

struct WsprintfCase {
    const char* format;
    int value;
    const char* expected;
};

// Win32's results for the directives the gauge uses. A minus sign counts in
// the width.
inline constexpr WsprintfCase kWsprintfIntegerCases[] = {
    {"%d", 0, "0"},
    {"%d", 42, "42"},
    {"%d", -42, "-42"},
    {"%d", INT_MAX, "2147483647"},
    {"%d", INT_MIN, "-2147483648"},
    {"%2d", 7, " 7"},
    {"%2d", 99, "99"},
    {"%2d", 123, "123"},
    {"%2d", -7, "-7"},
    {"%4d", 0, "   0"},
    {"%4d", 101, " 101"},
    {"%4d", 9999, "9999"},
    {"%4d", -12, " -12"},
    {"%4d", INT_MIN, "-2147483648"},
    {"%5d", 457, "  457"},
    {"%5d", 0, "    0"},
    {"%5d", 99999, "99999"},
    {"%5d", -1, "   -1"},
    {"%02d", 0, "00"},
    {"%02d", 5, "05"},
    {"%02d", 50, "50"},
    {"%02d", 100, "100"},
    {"%02d", -7, "-7"},
    {"%02d", -70, "-70"},
    {"[%d]", 3, "[3]"},
};

}  // namespace oxr::test
