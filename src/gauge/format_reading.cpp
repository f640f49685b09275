#include "gauge/format_reading.h"

#include <cmath>

#include "gauge/double_arithmetic.h"
#include "gauge/truncate_to_int.h"
#include "gauge/wsprintf.h"

namespace oxr {

namespace {

// The numeric parts by ReadingForm: always four characters for a reading,
// five for a range, so that a label after them stands at a fixed place.
constexpr const char* kReadingForms[] = {"%d.%02d", "%2d.%d", "%4d", "****"};
constexpr const char* kRangeForms[] = {"", "", "%5d", "*****"};  // WholeNumber or OutOfRange

}  // namespace

// The over-range tests are decided on the doubles, before any truncation, so
// that a value which would wrap in truncateToInt can never print a number.
// Values that are not finite keep their reading of 0.
Reading decideReading(double x) {
    const double hundredths = add(multiply(x, 100.0), 0.5);
    const double units = add(x, 0.5);
    if (std::isfinite(x) && (hundredths <= -1.0 || units >= 10000.0)) {
        return {OutOfRange, 0, 0};
    }
    const int32_t b = truncateToInt(hundredths);
    if (b / 100 < 10) {
        return {TwoDecimals, b / 100, b % 100};
    }
    const int32_t c = truncateToInt(add(multiply(x, 10.0), 0.5));
    if (c / 10 < 100) {
        return {OneDecimal, c / 10, c % 10};
    }
    return {WholeNumber, truncateToInt(units), 0};
}

Reading decideRange(double range) {
    const double rounded = add(range, 0.5);
    if (std::isfinite(range) && (rounded <= -1.0 || rounded >= 100000.0)) {
        return {OutOfRange, 0, 0};
    }
    return {WholeNumber, truncateToInt(rounded), 0};
}

void formatReading(char* out, double x) {
    const Reading r = decideReading(x);
    wsprintfA(out, kReadingForms[r.form], r.whole, r.fraction);
}

void formatRangeNumber(char* out, double range) {
    const Reading r = decideRange(range);
    wsprintfA(out, kRangeForms[r.form], r.whole);
}

}  // namespace oxr
