// onGaugeClick: the handler of the click area over the whole face.
#pragma once

#include <cstdint>

#include "abi/call_convention.h"

namespace oxr {

// Left click: next display mode. Right click: the other speed source and its
// text colour. Every call asks the host to redraw the text. Returns 0.
int32_t OXR_CALL onGaugeClick(void* point, uint32_t flags);

}  // namespace oxr
