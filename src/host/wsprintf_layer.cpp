// The Linux stand-in for USER32's wsprintfA (see wsprintf.h).
#include <cstdarg>
#include <cstdint>

#include "host/wsprintf.h"

namespace {

// Writes v in decimal, filled on the left to at least width characters: with
// blanks, or with zeros after the sign. The minus sign counts in the width.
char* writeDecimal(char* out, int32_t v, int width, bool zeroFill) {
    const bool negative = v < 0;
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int fill = width - count - (negative ? 1 : 0);
    if (!zeroFill) {
        for (; fill > 0; --fill) *out++ = ' ';
    }
    if (negative) *out++ = '-';
    for (; fill > 0; --fill) *out++ = '0';
    while (count > 0) *out++ = digits[--count];
    return out;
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
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') {
            *p++ = *f;
            continue;
        }
        ++f;
        const bool zeroFill = *f == '0';
        if (zeroFill) ++f;
        int width = 0;
        while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
        if (*f == 'd') {
            p = writeDecimal(p, va_arg(args, int32_t), width, zeroFill);
        } else if (*f == 's') {
            for (const char* s = va_arg(args, const char*); *s != '\0'; ++s) *p++ = *s;
        } else if (*f == '\0') {
            break;
        } else {
            *p++ = *f;  // "%%" and anything unsupported: the character itself
        }
    }
    *p = '\0';
    va_end(args);
    return static_cast<int>(p - out);
}
