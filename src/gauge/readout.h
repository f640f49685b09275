// updateReadout: the text callback of ReadoutText, the fuel computer itself.
#pragma once

#include "abi/call_convention.h"

namespace oxr {

// Called by the host on every update of ReadoutText with engine 1's fuel flow
// (its first source variable), after it has refreshed the source variables
// and set textBuffer. Writes the eight-character readout of the current
// display mode through textBuffer and returns the total fuel flow.
// Makes at most seven readVariable calls: the alternate speed, engines 2 to 4
// and, in Range with a speed above 0, the three fuel quantities, in that order.
// C linkage: on 32-bit Windows the routine is an assembly entry
// (src/module/update_readout_entry_i386.S).
extern "C" double OXR_CALL updateReadout(double engine1Flow);

}  // namespace oxr
