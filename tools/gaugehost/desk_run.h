// One run of the desk host as its command line asks: the plan (every name
// and input checked), the flight, then the commit of the log, frames, final
// frame and contact sheet, and a summary. Nothing is written before the plan
// holds, and nothing put in place before every output is ready.
#pragma once

#include <cstdint>
#include <cstdio>

#include "options.h"

namespace oxr::gaugehost {

// The bitmap resource the bezel file stands for: the module's resource 4096.
inline constexpr int32_t kBezelResourceId = 4096;

// Per-update lines (without --log) or the log (--log -) go to `out`, and
// with --log a summary of what was written: to `out`, or to stderr when the
// log is `out`'s. Warnings go to stderr. Throws tools::ToolError, or
// tools::UsageError for a command line that names files or clicks the run
// cannot take.
void runDesk(const Options& options, std::FILE* out);

}  // namespace oxr::gaugehost
