// The one kind of failure the tools report: a one-line message, printed after
// the tool's name before a non-zero exit.
#pragma once

#include <stdexcept>
#include <string>

namespace oxr::tools {

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A fault of the command line rather than of the files: exit status 2.
struct UsageError : ToolError {
    using ToolError::ToolError;
};

// Not a failure: the run stops early with status 0 and says nothing, as a
// filter does when the reader of its standard output has read all it wants.
struct QuietEnd {};

}  // namespace oxr::tools
