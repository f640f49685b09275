// The flight in a helper process. The module is loaded and flown in a forked
// child, so that a module that crashes, aborts or stops answering cannot take
// the desk host with it: this process holds every output, watches the
// child's progress, and on a failure removes the temporaries and reports one
// line. The child writes into the outputs' temporaries through the
// descriptors it inherits; only this process renames them into place.
//
// The watchdog times the module only: a call into the module that has not
// returned after kPatienceSeconds stops the flight, while the host's own
// work between calls (writing to a slow reader, encoding a large frame,
// syncing) may take as long as the system makes it take. Each call is timed
// from the start the child stamps into the progress block. Nothing the child
// sends or writes is believed unchecked (helper_progress.h, helper_channel.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "helper_channel.h"
#include "helper_progress.h"

namespace oxr::gaugehost {

// How long the module may take in one call into it.
inline constexpr std::chrono::milliseconds kPatience{10'000};
// For the tests only: an environment variable holding a patience of their
// own in milliseconds (1 to 9999999), in place of kPatience.
inline constexpr const char* kTestPatienceVariable = "GAUGEHOST_TEST_PATIENCE_MS";
// kPatience, or the tests' own.
std::chrono::milliseconds watchdogPatience();

// The child's side: its progress, in memory shared with the watcher (no
// system call per update), and its results, sent when it is done.
class HelperReporter {
public:
    void phase(HelperPhase phase);
    // Update `update` is done (counted from 0).
    void updated(int64_t update);
    void warning(const std::string& text);
    // A named result for the watcher, such as a count of frames.
    void result(const std::string& key, const std::string& value);

private:
    friend struct HelperAccess;
    HelperReporter() = default;
    Progress* progress_ = nullptr;
    int channel_ = -1;
};

// What a helper that ended well sent.
struct HelperOutcome {
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, std::string>> results;
    std::string result(const std::string& key) const;
};

// How the watcher names the place of a failure, and what it takes from the child.
struct HelperContext {
    std::string moduleName;                     // as the command line named it
    std::function<double(int64_t)> updateTime;  // seconds of update N
    std::function<void(int64_t)> progress;      // updates done so far, now and then
    int64_t updates = 0;                        // the flight's updates
    std::vector<ExpectedResult> results = {};   // every result a whole flight sends
};

// Runs `flight` in a child and waits for it. Returns what it sent when it
// ended well; throws tools::ToolError with the child's own message (at most
// kLongestFailure bytes; a usage error in the child is a failure of the
// flight like any other) when it failed, and ToolError "the module M crashed (SIGSEGV)
// at update 17, 0.944 s", "... stopped answering at update 17", "... wrote
// over the host's progress block ..." and the like when it died, hung or
// wrote what the host never does (the child and its processes then killed).
HelperOutcome runFlightHelper(const HelperContext& context, const std::function<void(HelperReporter&)>& flight);

}  // namespace oxr::gaugehost
