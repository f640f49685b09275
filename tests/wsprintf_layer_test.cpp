/*
 * Holds the wsprintfA of host/wsprintf.h to fixed results, for the text it writes as well as the
 * length it returns. Formats with a single integer run from a table, while those that mix texts,
 * numbers and plain characters are written out one by one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "host/wsprintf.h"

namespace {

struct Case {
    const char* format;
    int value;
    const char* expected;
};

// Win32's results for the directives the gauge uses. A minus sign counts in
// the width.
constexpr Case kIntegerCases[] = {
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

TEST(WsprintfLayer, FormatsIntegersAsWin32Does) {
    for (const Case& c : kIntegerCases) {
        char out[32];
        const int written = wsprintfA(out, c.format, c.value);
        EXPECT_STREQ(out, c.expected) << c.format << " of " << c.value;
        // The returned length leaves out the terminating zero: "[3]" gives 3.
        EXPECT_EQ(written, static_cast<int>(std::string(c.expected).size())) << c.format;
    }
}

TEST(WsprintfLayer, ComposesTextsAndNumbers) {
    char out[32];
    // The zero flag pads the 5 to two digits, so that 2 and 5 read as 2.05.
    EXPECT_EQ(wsprintfA(out, "%d.%02d", 2, 5), 4);
    EXPECT_STREQ(out, "2.05");
    EXPECT_EQ(wsprintfA(out, "$%s PM", "2.26"), 8);
    EXPECT_STREQ(out, "$2.26 PM");
    // An empty text must still end the buffer, over what the previous call left there.
    EXPECT_EQ(wsprintfA(out, "%s", ""), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(wsprintfA(out, "----- NM"), 8);
    EXPECT_STREQ(out, "----- NM");
}

}  // namespace
