// The x87 precision a 32-bit Windows host process may run at: 24 bits (what
// Direct3D sets), 53 (what Windows starts programs with) or 64 (what MinGW's
// start-up sets). Every exception masked, rounding to nearest. On other
// targets there is no x87 arithmetic to set, and these do nothing.
#pragma once

#include <cstdint>

namespace proof {

// The control word of a precision in bits (24, 53 or 64); 0 for any other.
uint16_t precisionControlWord(int bits);
void loadControlWord(uint16_t word);
uint16_t currentControlWord();  // 0 where there is no x87 setting

}  // namespace proof
