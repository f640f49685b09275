// truncateToInt: the one conversion from a double to an integer.
#pragma once

#include <cstdint>

namespace oxr {

// Truncates toward zero through a signed 64-bit integer and keeps the low 32
// bits. A value that is not finite, or whose truncation leaves the 64-bit
// range, takes the 64-bit value -2^63, whose low 32 bits are 0. Only values
// known to be in range are ever converted, so no conversion is undefined.
constexpr int32_t truncateToInt(double x) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!(x >= -kTwoTo63 && x < kTwoTo63)) {  // also every not-a-number
        return 0;
    }
    const auto wide = static_cast<int64_t>(x);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

}  // namespace oxr
