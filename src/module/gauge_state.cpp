/*
 * Holds the gauge's shared state, initialised before any code runs.
 */
#include "gauge/gauge_state.h"

namespace oxr {

constinit int32_t engineCount = 0;
constinit int32_t displayMode = FuelFlow;
constinit int32_t speedSource = PrimarySpeed;

}  // namespace oxr
