// The failures the desk host reports: a one-line message, printed after
// "gaugehost: " before exit status 1, or 2 for a UsageError (the command line).
#pragma once

#include "tool_error.h"

namespace gaugehost {

using HostError = tools::ToolError;
using UsageError = tools::UsageError;

}  // namespace gaugehost
