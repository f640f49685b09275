// The Linux stand-in for USER32's wsprintfA (see wsprintf.h).
#include <cstdarg>
#include <cstdint>

#include "gauge/wsprintf.h"

namespace {

// "00" to "99": two digits a step, so a number of up to five digits takes at
// most three divisions.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Readout numbers have one to five digits: those are decided first.
int decimalDigits(uint32_t m) {
    if (m < 10) return 1;
    if (m < 100) return 2;
    if (m < 1000) return 3;
    if (m < 10000) return 4;
    int digits = 5;
    for (uint32_t limit = 100000; digits < 10 && m >= limit; limit *= 10) ++digits;
    return digits;
}

// Writes v in decimal, filled on the left to at least width characters: with
// blanks, or with zeros after the sign. The minus sign counts in the width.
char* writeDecimal(char* out, int32_t v, int width, bool zeroFill) {
    const bool negative = v < 0;
    uint32_t m = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    const int digits = decimalDigits(m);
    int fill = width - digits - (negative ? 1 : 0);
    if (!zeroFill) {
        for (; fill > 0; --fill) *out++ = ' ';
    }
    if (negative) *out++ = '-';
    for (; fill > 0; --fill) *out++ = '0';
    char* const end = out + digits;
    char* p = end;
    while (m >= 100) {
        const uint32_t pair = (m % 100) * 2;
        m /= 100;
        p -= 2;
        p[0] = kDigitPairs[pair];
        p[1] = kDigitPairs[pair + 1];
    }
    if (m >= 10) {
        p[-2] = kDigitPairs[m * 2];
        p[-1] = kDigitPairs[m * 2 + 1];
    } else {
        p[-1] = static_cast<char>('0' + m);
    }
    return end;
}

}  // namespace

// The Win32 test host builds the layer under another name, to hold it
// against USER32's own.
#ifndef OXR_WSPRINTF_LAYER_NAME
#define OXR_WSPRINTF_LAYER_NAME wsprintfA
#endif

extern "C" int OXR_WSPRINTF_LAYER_NAME(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* p = out;
    const char* f = format;
    for (;;) {
        // A run of literal characters, the terminator included.
        char c = *f++;
        while (c != '%') {
            *p++ = c;
            if (c == '\0') {
                va_end(args);
                return static_cast<int>(p - 1 - out);
            }
            c = *f++;
        }
        c = *f++;
        const bool zeroFill = c == '0';
        if (zeroFill) c = *f++;
        int width = 0;
        while (static_cast<unsigned char>(c - '0') < 10) {
            width = width * 10 + (c - '0');
            c = *f++;
        }
        if (c == 'd') {
            p = writeDecimal(p, va_arg(args, int32_t), width, zeroFill);
        } else if (c == 's') {
            for (const char* s = va_arg(args, const char*); *s != '\0'; ++s) *p++ = *s;
        } else if (c == '\0') {
            *p = '\0';
            va_end(args);
            return static_cast<int>(p - out);
        } else {
            *p++ = c;  // "%%" and anything unsupported: the character itself
        }
    }
}
