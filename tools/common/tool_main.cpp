/*
 * Runs a tool's body and turns the exceptions it throws into a message and an exit status. runTool
 * readies the standard descriptors and the signal cleanup before the body can open a file.
 */
#include "tool_main.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

#include "atomic_file.h"
#include "message_text.h"
#include "standard_streams.h"
#include "tool_error.h"

namespace oxr::tools {

namespace {

int report(const char* tool, const char* message, int status) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", tool, printable(message).c_str());
    return status;
}

}  // namespace

int runReportingFailures(const char* tool, const std::function<void()>& body) {
    try {
        body();
        // Inside the try, so that a write error that shows only at this flush is reported like the
        // body's own.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
            throw ToolError("cannot write standard output: " + systemReason(errno));
    } catch (const QuietEnd&) {
        return 0;
    } catch (const UsageError& e) {
        // Caught ahead of std::exception, its base, which would give status 1.
        return report(tool, e.what(), 2);
    } catch (const std::bad_alloc&) {
        return report(tool, "out of memory", 1);
    } catch (const std::exception& e) {
        return report(tool, e.what(), 1);
    }
    return 0;
}

int runTool(const char* tool, const std::function<void()>& body) {
    openClosedStandardStreams();
    installOutputCleanup();
    return runReportingFailures(tool, body);
}

}  // namespace oxr::tools
