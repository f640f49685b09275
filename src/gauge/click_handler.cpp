#include "gauge/click_handler.h"

#include "gauge/face.h"
#include "gauge/gauge_state.h"

namespace oxr {

int32_t OXR_CALL onGaugeClick(void* /*point*/, uint32_t flags) {
    if ((flags & LeftClick) != 0) {
        // Signed remainder, taken in 64 bits so that no value can overflow.
        displayMode = static_cast<int32_t>((int64_t{displayMode} + 1) % 4);
    } else if ((flags & RightClick) != 0) {
        speedSource = static_cast<int32_t>((int64_t{speedSource} + 1) % 2);
        ReadoutText.foregroundColor = speedSource == PrimarySpeed ? kPrimarySpeedColor : kAlternateSpeedColor;
    }
    ReadoutText.header.imageFlags &= ~kImageOnScreen;
    return 0;
}

}  // namespace oxr
