// The flight gaugehost flies when given no profile: a twin on a short flight,
// clicking through all four modes in red and again after one switch to the
// alternate speed in green, and ending with the master switch off.
#pragma once

#include <string_view>

namespace oxr::gaugehost {

// CSV text in the flight-profile format.
extern const std::string_view kBuiltinProfile;
inline constexpr const char* kBuiltinProfileName = "built-in profile";

}  // namespace oxr::gaugehost
