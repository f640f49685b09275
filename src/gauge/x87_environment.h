// The x87 unit's state belongs to the host process: Windows starts programs
// at 53-bit precision, Direct3D drops it to 24-bit, MinGW-built programs raise
// it to 64-bit, and a host may unmask exceptions. Where the gauge's double
// arithmetic runs on the x87 (32-bit Windows), it runs under a control word of
// its own: 53-bit precision, round to nearest, every exception masked. The
// host's environment is taken on entry and given back, control word and
// exception flags alike, before any host code runs again.
// Elsewhere doubles are SSE doubles already, and these do nothing.
#pragma once

#include <cstdint>

#include "abi/record_layout.h"

#if defined(__i386__) && !defined(__SSE2_MATH__)
#define OXR_X87_ARITHMETIC 1
#else
#define OXR_X87_ARITHMETIC 0
#endif

namespace oxr {

#if OXR_X87_ARITHMETIC

#pragma pack(push, 4)
// The environment as fnstenv stores it in 32-bit protected mode.
struct X87Environment {
    uint16_t controlWord;
    uint16_t reserved1;
    uint16_t statusWord;
    uint16_t reserved2;
    uint16_t tagWord;
    uint16_t reserved3;
    uint32_t instructionOffset;
    uint16_t codeSelector;
    uint16_t opcode;
    uint32_t operandOffset;
    uint16_t operandSelector;
    uint16_t reserved4;
};
#pragma pack(pop)
static_assert(sizeof(X87Environment) == 28);
static_assert(offsetof(X87Environment, statusWord) == 4);

// Exception masks 0x3F, precision 53 bits (0x200), round to nearest (0).
inline constexpr uint16_t kGaugeControlWord = 0x027F;
// Status word bits that are the host's: exception flags, stack fault, error
// summary and busy. The condition codes and stack top stay the gauge's.
inline constexpr uint16_t kHostStatusBits = 0x80FF;

inline X87Environment enterGaugeArithmetic() {
    X87Environment host;
    __asm__ volatile("fnstenv %0" : "=m"(host) : : "memory");  // also masks every exception
    __asm__ volatile("fldcw %0" : : "m"(kGaugeControlWord) : "memory");
    return host;
}

inline void leaveGaugeArithmetic(const X87Environment& host) {
    X87Environment now;
    __asm__ volatile("fnstenv %0" : "=m"(now) : : "memory");
    now.controlWord = host.controlWord;
    now.statusWord = static_cast<uint16_t>((now.statusWord & ~kHostStatusBits) | (host.statusWord & kHostStatusBits));
    __asm__ volatile("fldenv %0" : : "m"(now) : "memory");
}

// Leaves as leaveGaugeArithmetic does, with result loaded for the return:
// the load (which flags a subnormal) happens under the gauge's environment,
// and the host's comes back with the value already on the register stack.
inline double leaveGaugeArithmeticReturning(const X87Environment& host, double result) {
    X87Environment now;
    double returned;
    __asm__ volatile(
        "fldl %[result]\n\t"
        "fnstenv (%[now])\n\t"
        "movw %[control], %%ax\n\t"
        "movw %%ax, (%[now])\n\t"
        "movw 4(%[now]), %%ax\n\t"
        "andw %[gaugeBits], %%ax\n\t"
        "movw %[status], %%dx\n\t"
        "andw %[hostBits], %%dx\n\t"
        "orw %%dx, %%ax\n\t"
        "movw %%ax, 4(%[now])\n\t"
        "fldenv (%[now])"
        : "=t"(returned)
        : [result] "m"(result), [now] "r"(&now), [control] "m"(host.controlWord), [status] "m"(host.statusWord),
          [gaugeBits] "i"(static_cast<uint16_t>(~kHostStatusBits)), [hostBits] "i"(kHostStatusBits)
        : "ax", "dx", "memory");
    return returned;
}

#else

struct X87Environment {};
inline X87Environment enterGaugeArithmetic() { return {}; }
inline void leaveGaugeArithmetic(const X87Environment&) {}
inline double leaveGaugeArithmeticReturning(const X87Environment&, double result) { return result; }

#endif

}  // namespace oxr
