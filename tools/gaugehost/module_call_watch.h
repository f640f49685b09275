// The time the module spends in its own code, marked for the flight's
// watchdog: a count that goes up as the host calls into the module and again
// as the call returns, so that it is odd exactly while the module runs. The
// host's own work between calls (writing, encoding, syncing) leaves it even,
// and the watchdog lets that take as long as it takes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "hostkit/module_file.h"

namespace oxr::gaugehost {

// Where the marks go: words of the helper's progress block, the count and
// the start of the outermost call (CLOCK_MONOTONIC nanoseconds, stamped
// before the count goes odd); null (no marks) outside a helper.
void markModuleCallsIn(std::atomic<uint64_t>* marks, std::atomic<int64_t>* callStart);

// CLOCK_MONOTONIC in nanoseconds: one clock for every process of the machine.
int64_t monotonicNanoseconds();

// One call into the module, marked from its start to its return. Calls the
// module makes back into the host and the host's calls nested in them count
// as the outermost call's time.
class InModule {
public:
    InModule();
    ~InModule();
    InModule(const InModule&) = delete;
    InModule& operator=(const InModule&) = delete;
};

// A module file whose loading and unloading are marked as module calls: the
// loader runs the module's constructors and destructors then.
class WatchedModuleFile {
public:
    explicit WatchedModuleFile(const std::string& path) : file_(path) {}
    const oxr::hostkit::ModuleFile& file() const { return file_; }

private:
    // Constructed before the file and destroyed after it: the start of the
    // load, the end of the unload.
    struct Outer {
        Outer();
        ~Outer();
    } outer_;
    oxr::hostkit::ModuleFile file_;
    // Constructed after the file and destroyed before it: the end of the
    // load, the start of the unload.
    struct Inner {
        Inner();
        ~Inner();
    } inner_;
};

}  // namespace oxr::gaugehost
