// A desk run's flight: the outputs opened (a temporary beside each regular
// file, the others in place, the frames into a temporary folder), then the
// module flown in a helper process that writes into them, the progress bar
// drawn meanwhile. Nothing is put in place here: that is the commit's.
#pragma once

#include <cstdio>
#include <optional>

#include "common/atomic_file.h"
#include "desk_plan.h"
#include "flight_helper.h"
#include "frames_output.h"
#include "options.h"

namespace oxr::gaugehost {

struct DeskOutputs {
    std::optional<tools::OutputFile> log, png, sheet;
    std::optional<FramesOutput> frames;
};

// What killed runs left beside the outputs removed (said so on stderr), and
// the outputs opened into `outputs` (empty).
void openOutputs(const Options& options, const DeskPlan& plan, DeskOutputs& outputs);

// Flies the plan: update lines, or with --log - the log, to `out`. The
// progress bar is cleared before this returns or throws, so that whatever
// is written next starts on a clean line. A closed pipe on standard output
// when it was the only output ends the run as done (tools::QuietEnd).
HelperOutcome flyDesk(const Options& options, DeskPlan& plan, DeskOutputs& outputs, std::FILE* out);

// Flushes `out`; throws tools::ToolError when anything written to it was lost.
void finishStandardOutput(std::FILE* out);

}  // namespace oxr::gaugehost
