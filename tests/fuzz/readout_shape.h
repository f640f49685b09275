// The shape every readout must have, whatever its value: eight printable
// characters, the mode's label, and a number of the mode's width, the
// mode's dash text, or the over-range stars.
#pragma once

#include <cstdint>

namespace oxr::test {

// text: terminated. Returns null if the shape is right, else what is wrong.
const char* readoutShapeFault(int32_t displayMode, const char* text);

}  // namespace oxr::test
