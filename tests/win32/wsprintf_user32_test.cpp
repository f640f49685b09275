// The Linux wsprintfA layer against USER32's wsprintfA, on the same cases.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/wsprintf_cases.h"

// Declared under a name of its own, so that it can stand beside USER32's wsprintfA in one program.
extern "C" int layerWsprintfA(char* out, const char* format, ...);

namespace {

using oxr::test::kWsprintfIntegerCases;
using oxr::test::WsprintfCase;

TEST(WsprintfAgainstUser32, IntegersMatch) {
    for (const WsprintfCase& c : kWsprintfIntegerCases) {
        char ours[64], theirs[64];
        const int oursLength = layerWsprintfA(ours, c.format, c.value);
        const int theirsLength = wsprintfA(theirs, c.format, c.value);
        // Windows is held to the table first, so a failure shows whether the table or the layer is
        // wrong.
        EXPECT_STREQ(theirs, c.expected) << "USER32, " << c.format << " of " << c.value;
        EXPECT_STREQ(ours, theirs) << c.format << " of " << c.value;
        EXPECT_EQ(oursLength, theirsLength) << c.format;
    }
}

TEST(WsprintfAgainstUser32, TextsMatch) {
    const char* formats[] = {"%s GPH", "$%s PM", "%s NM", "----- NM", "%d.%02d", "%2d.%d"};
    for (const char* format : formats) {
        char ours[64], theirs[64];
        // Each format meets the same two arguments; "%s GPH" leaves the 4 unread, and "----- NM"
        // leaves both.
        layerWsprintfA(ours, format, "12.3", 4);
        wsprintfA(theirs, format, "12.3", 4);
        EXPECT_STREQ(ours, theirs) << format;
    }
}

}  // namespace
