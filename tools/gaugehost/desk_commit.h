// A desk run's commit: every output prepared (written, synced, its folder
// checked) before any is put in place, so that a failure to write one
// leaves all as they were.
#pragma once

#include <cstdint>

#include "desk_flight.h"
#include "desk_plan.h"

namespace oxr::gaugehost {

// Puts the outputs in place; returns the frames that were put in place.
int64_t commitDesk(const DeskPlan& plan, DeskOutputs& outputs, const HelperOutcome& outcome);

}  // namespace oxr::gaugehost
