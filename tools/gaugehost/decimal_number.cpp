/*
 * Reads and prints decimal numbers. The syntax is checked by hand before strtod sees the text,
 * because strtod alone would also take leading blanks, hexadecimal, "inf" and "nan", and would
 * stop quietly at trailing characters.
 */
#include "decimal_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace oxr::gaugehost {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips digits from `at`; returns how many.
size_t skipDigits(std::string_view text, size_t& at) {
    const size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    return at - start;
}

bool hasDecimalSyntax(std::string_view text) {
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t digits = skipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits += skipDigits(text, at);
    }
    // Digits on either side of the point will do: ".5" and "3." pass, "." and "-" do not.
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (skipDigits(text, at) == 0) return false;
    }
    return at == text.size();
}

}  // namespace

DecimalStatus parseDecimal(std::string_view text, double& out) {
    if (!hasDecimalSyntax(text)) return DecimalStatus::NotANumber;
    // strtod rounds correctly; its ERANGE on underflow is no error here,
    // a subnormal or zero is the nearest double.
    const std::string terminated(text);
    const double value = std::strtod(terminated.c_str(), nullptr);
    // The syntax check has refused "inf", so an infinity here means overflow, as from "1e999". out
    // is left unchanged on either failure.
    if (std::isinf(value)) return DecimalStatus::OutOfRange;
    out = value;
    return DecimalStatus::Ok;
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string exactNumberText(double value) {
    char text[40];
    // 1234567 prints as "1.23457e+06" with six digits, which reads back differently, and as
    // "1234567" with seven. Seventeen digits are enough for any finite double.
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

}  // namespace oxr::gaugehost
