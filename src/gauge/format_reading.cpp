#include "gauge/format_reading.h"

#include <cmath>
#include <cstdint>

#include "gauge/double_arithmetic.h"
#include "gauge/truncate_to_int.h"
#include "host/wsprintf.h"

namespace oxr {

// The over-range tests are decided on the doubles, before any truncation, so
// that a value which would wrap in truncateToInt can never print a number.
// Values that are not finite keep their reading of 0.
void formatReading(NumericPart& out, double x) {
    const double hundredths = add(multiply(x, 100.0), 0.5);
    if (std::isfinite(x) && (hundredths <= -1.0 || add(x, 0.5) >= 10000.0)) {
        wsprintfA(out, "****");
        return;
    }
    const int32_t b = truncateToInt(hundredths);
    if (b / 100 < 10) {
        wsprintfA(out, "%d.%02d", b / 100, b % 100);
        return;
    }
    const int32_t c = truncateToInt(add(multiply(x, 10.0), 0.5));
    if (c / 10 < 100) {
        wsprintfA(out, "%2d.%d", c / 10, c % 10);
        return;
    }
    wsprintfA(out, "%4d", truncateToInt(add(x, 0.5)));
}

void formatRangeNumber(NumericPart& out, double range) {
    const double rounded = add(range, 0.5);
    if (std::isfinite(range) && (rounded <= -1.0 || rounded >= 100000.0)) {
        wsprintfA(out, "*****");
        return;
    }
    wsprintfA(out, "%5d", truncateToInt(rounded));
}

}  // namespace oxr
