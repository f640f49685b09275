#include "gauge/truncate_to_int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace oxr {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoTo63 = 9223372036854775808.0;

struct Case {
    double x;
    int32_t expected;
};

// Truncation toward zero through 64 bits, low 32 bits kept, 0 for what is
// not finite or leaves the 64-bit range.
constexpr Case kCases[] = {
    {2.9, 2},
    {-2.9, -2},
    {0.999999, 0},
    {-0.999999, 0},
    {-0.0, 0},
    {std::numeric_limits<double>::denorm_min(), 0},
    {2147483647.0, 2147483647},
    {2147483647.9, 2147483647},
    {2147483648.0, -2147483647 - 1},  // wraps
    {4294967296.0, 0},                // 2^32
    {4294967297.5, 1},
    {-2147483648.0, -2147483647 - 1},
    {-2147483649.0, 2147483647},  // wraps the other way
    {-4294967297.0, -1},
    {1e15 + 3.0, static_cast<int32_t>(static_cast<uint32_t>(1000000000000003ULL))},
    {std::nextafter(kTwoTo63, 0.0), -1024},  // 2^63 - 1024, the largest in range
    {std::nextafter(-kTwoTo63, 0.0), 1024},  // -2^63 + 1024
    {kTwoTo63, 0},                           // just out of range
    {-kTwoTo63, 0},                          // the least 64-bit value itself
    {std::nextafter(-kTwoTo63, -kInf), 0},
    {1e300, 0},
    {kInf, 0},
    {-kInf, 0},
    {std::numeric_limits<double>::quiet_NaN(), 0},
    {-std::numeric_limits<double>::quiet_NaN(), 0},
};

TEST(TruncateToInt, TruncatesThroughSixtyFourBits) {
    for (const Case& c : kCases) {
        EXPECT_EQ(truncateToInt(c.x), c.expected) << "x = " << c.x;
    }
}

TEST(TruncateToInt, KeepsTheLowWordNearTheSixtyFourBitEdges) {
    // 2^62 + 2^31 + 5 * 2^10 is exact in a double; its low word is 2^31 + 5120.
    const double x = 4611686018427387904.0 + 2147483648.0 + 5120.0;
    EXPECT_EQ(truncateToInt(x), static_cast<int32_t>(0x80001400u));
    EXPECT_EQ(truncateToInt(-x), static_cast<int32_t>(0x7FFFEC00u));
}

static_assert(truncateToInt(2.9) == 2 && truncateToInt(-2.9) == -2);

}  // namespace
}  // namespace oxr
