// A tool's main: every failure one line "TOOL: message" on stderr and an
// exit status, never an uncaught exception.
#pragma once

#include <functional>

namespace oxr::tools {

// Runs `body` and returns 0, or prints the failure and returns 2 for a
// UsageError, 1 for any other (std::bad_alloc as "out of memory"); a
// QuietEnd returns 0 without a word. Standard output is flushed first, and a
// write error on it is a failure too.
int runReportingFailures(const char* tool, const std::function<void()>& body);

// A tool's whole main: closed standard streams opened on /dev/null, the
// cleanup of unfinished outputs installed, then runReportingFailures.
int runTool(const char* tool, const std::function<void()>& body);

}  // namespace oxr::tools
