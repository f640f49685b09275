// IEEE-754 double arithmetic, each operation rounded once to the nearest
// double, on every target.
//
// SSE doubles are that already. On the x87, at 53-bit precision, a result
// still keeps the register's wider exponent range until it is stored, so
// each result is stored as a double (an overflow becomes infinite where it
// happens, as in IEEE arithmetic), and products and quotients are scaled
// into the register's denormal range so that a result in the double's
// subnormal range is rounded once, at the double's own last place, not twice.
// Callers run between enterGaugeArithmetic and leaveGaugeArithmetic.
#pragma once

#include <bit>
#include <cstdint>

#include "gauge/x87_environment.h"

namespace oxr {

#if OXR_X87_ARITHMETIC

// 2^(16382 - 1022): the distance between the smallest normal extended and
// the smallest normal double.
inline constexpr long double kSubnormalScaleDown = 0x1p-15360L;
inline constexpr long double kSubnormalScaleUp = 0x1p15360L;

inline double add(double a, double b) {
    // Of two not-a-numbers SSE keeps the first, the x87 the one with the
    // larger payload: the first, as on SSE.
    if (a != a) b = a;
    volatile double sum = a + b;  // sums never round in the subnormal range
    return sum;
}

inline double multiply(double a, double b) {
    volatile long double scaled = (static_cast<long double>(a) * kSubnormalScaleDown) * b;
    volatile double product = scaled * kSubnormalScaleUp;
    return product;
}

inline double divide(double a, double b) {
    volatile long double scaled = (static_cast<long double>(a) * kSubnormalScaleDown) / b;
    volatile double quotient = scaled * kSubnormalScaleUp;
    return quotient;
}

#endif

// x as a result of arithmetic: a signalling not-a-number becomes quiet, its
// payload kept; every other value, -0.0 included, is unchanged. A double
// returned on the x87 is quiet whatever was stored, so this makes a value
// passed straight through come back the same on every target.
inline double quieted(double x) {
    uint64_t bits = std::bit_cast<uint64_t>(x);
    if ((bits & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull) bits |= 0x0008000000000000ull;
    return std::bit_cast<double>(bits);
}

#if defined(__wasm__)

// WebAssembly leaves the not-a-number that an operation returns to the
// engine; SSE's is chosen here: the first operand's if it is one, else the
// second's, quieted, else the default one (sign set) for a new one.
inline double chosenNotANumber(double a, double b) {
    if (a != a) return quieted(a);
    if (b != b) return quieted(b);
    return std::bit_cast<double>(0xFFF8000000000000ull);
}
inline double add(double a, double b) {
    const double sum = a + b;
    return sum == sum ? sum : chosenNotANumber(a, b);
}
inline double multiply(double a, double b) {
    const double product = a * b;
    return product == product ? product : chosenNotANumber(a, b);
}
inline double divide(double a, double b) {
    const double quotient = a / b;
    return quotient == quotient ? quotient : chosenNotANumber(a, b);
}

#elif !OXR_X87_ARITHMETIC

inline double add(double a, double b) { return a + b; }  // of two not-a-numbers, the first
inline double multiply(double a, double b) { return a * b; }
inline double divide(double a, double b) { return a / b; }

#endif

}  // namespace oxr
