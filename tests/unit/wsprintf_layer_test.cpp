/*
 * Checks wsprintfA's output text and returned length together, first for single integers from a
 * shared table and then for mixed strings and numbers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "gauge/wsprintf.h"
#include "support/wsprintf_cases.h"

namespace {

using oxr::test::kWsprintfIntegerCases;
using oxr::test::WsprintfCase;

// The returned count leaves out the terminating zero, so it must equal the expected text's length.
TEST(WsprintfLayer, FormatsIntegersAsWin32Does) {
    for (const WsprintfCase& c : kWsprintfIntegerCases) {
        char out[32];
        const int written = wsprintfA(out, c.format, c.value);
        EXPECT_STREQ(out, c.expected) << c.format << " of " << c.value;
        EXPECT_EQ(written, static_cast<int>(std::string(c.expected).size())) << c.format;
    }
}

// Covers zero padding (5 becomes 05), an empty string argument, which returns 0, and a format
// without arguments.
TEST(WsprintfLayer, ComposesTextsAndNumbers) {
    char out[32];
    EXPECT_EQ(wsprintfA(out, "%d.%02d", 2, 5), 4);
    EXPECT_STREQ(out, "2.05");
    EXPECT_EQ(wsprintfA(out, "$%s PM", "2.26"), 8);
    EXPECT_STREQ(out, "$2.26 PM");
    EXPECT_EQ(wsprintfA(out, "%s", ""), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(wsprintfA(out, "----- NM"), 8);
    EXPECT_STREQ(out, "----- NM");
}

}  // namespace
