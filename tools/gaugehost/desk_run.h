// One run of the desk host as its command line asks: load the module, the
// bitmap and the profile, fly, and write the log, frames, final frame and
// contact sheet. Inputs are all checked before anything is written.
#pragma once

#include <cstdio>
#include <string>

#include "options.h"

namespace oxr::gaugehost {

// The bitmap resource the bezel file stands for: the module's resource 4096.
inline constexpr int32_t kBezelResourceId = 4096;

// Where gaugehost looks for the module when --module is not given: beside itself.
std::string defaultModulePath();

// Per-update lines (without --log) and a summary of what was written (with
// --log) go to `out`, warnings to stderr. Throws tools::ToolError, or tools::UsageError for
// a command line that names files or clicks the run cannot take.
void runDesk(const Options& options, std::FILE* out);

// Flushes `out`; throws tools::ToolError when anything written to it was lost.
void finishStandardOutput(std::FILE* out);

}  // namespace oxr::gaugehost
