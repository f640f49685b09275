// Numbers as the desk host reads them, in profiles and on the command line:
// decimal only, an optional sign, digits with an optional fraction (at
// least one digit in all), an optional exponent: "12", "-0.5", ".25",
// "3.", "1e-310", "+4.9E-324". No blanks, no hexadecimal, no "inf" or "nan".
// Values too small for a double round to a subnormal or zero; values beyond
// its range are out of range.
#pragma once

#include <string>
#include <string_view>

namespace oxr::gaugehost {

enum class DecimalStatus { Ok, NotANumber, OutOfRange };

DecimalStatus parseDecimal(std::string_view text, double& out);

// A number for a message: "%g", as "5", "0.25", "1e+09".
std::string numberText(double value);

// A number for a message that must tell it apart from its neighbours: the
// fewest digits (six at the least, as "%g") that read back as the same double.
std::string exactNumberText(double value);

}  // namespace oxr::gaugehost
