// The readout as its documented rules give it, written apart from the
// gauge's code: its own bit-level truncation and the C library's snprintf.
// The fuzzer compares the gauge with it; the benchmark measures the gauge
// against it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace oxr::test {

inline constexpr std::size_t kNumberBytes = 8;  // the widest number, "*****", and its terminator

// Truncation toward zero through 64 bits, keeping the low 32; 0 for values
// that are not finite or whose truncation leaves the 64-bit range.
int32_t truncateLow32(double x);
// The four characters of a value, the over-range "****" included.
void expectedReading(char (&out)[kNumberBytes], double x);
// The five characters of a range, the over-range "*****" included.
void expectedRangeNumber(char (&out)[kNumberBytes], double range);

// The readout of a display mode (0 FuelFlow, 1 FuelPerMile, 2 Range,
// 3 CostPerMile) from the total flow and the speed, into out (capacity
// bytes, always terminated). fuelAboard() is asked for the fuel aboard only
// where the rules read it: in Range, with the speed above 0.
template <class FuelAboard>
void composeReadout(char* out, std::size_t capacity, int32_t displayMode, double flow, double speed,
                    FuelAboard&& fuelAboard);

// The texts, with "%s" where the number goes.
void writeReadout(char* out, std::size_t capacity, const char* format, const char* number);

template <class FuelAboard>
void composeReadout(char* out, std::size_t capacity, int32_t displayMode, double flow, double speed,
                    FuelAboard&& fuelAboard) {
    char number[kNumberBytes];
    switch (displayMode) {
        case 0:
            expectedReading(number, flow);
            writeReadout(out, capacity, "%s GPH", number);
            return;
        case 1:
            if (!(speed >= 25.0)) return writeReadout(out, capacity, "---- GPM", nullptr);
            expectedReading(number, flow / speed);
            writeReadout(out, capacity, "%s GPM", number);
            return;
        case 2:
            if (!(speed > 0.0)) return writeReadout(out, capacity, "----- NM", nullptr);
            expectedRangeNumber(number, (speed * fuelAboard()) / flow);
            writeReadout(out, capacity, "%s NM", number);
            return;
        default:
            if (!(speed >= 25.0)) return writeReadout(out, capacity, "$---- PM", nullptr);
            expectedReading(number, (flow + 250.0) / speed);
            writeReadout(out, capacity, "$%s PM", number);
            return;
    }
}

}  // namespace oxr::test
