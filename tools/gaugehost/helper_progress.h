// The helper's progress block: a few words the child writes in memory shared
// with the watching process, so that an update costs no system call. The
// module runs in the child and can write there too, so the watcher never
// uses the block itself: it reads a copy, each value once, and checks the
// copy (ranges and order) before it believes any of it.
#pragma once

#include <atomic>
#include <cstdint>

namespace oxr::gaugehost {

// Where the helper is, as the watching process sees it; in this order.
enum class HelperPhase : int32_t { Loading, Starting, Flying, Stopping, Finishing };

// Written by the child.
struct Progress {
    std::atomic<int64_t> updates{0};       // updates done
    std::atomic<int32_t> phase{0};         // a HelperPhase
    std::atomic<uint64_t> moduleCalls{0};  // odd while the module runs (module_call_watch.h)
    std::atomic<int64_t> callStart{0};     // CLOCK_MONOTONIC nanoseconds at the start of the last call
};

// The block as the watcher read it once.
struct ProgressCopy {
    int32_t phaseBefore = 0;  // read before the updates
    int64_t updates = 0;
    int32_t phase = 0;  // read after them
    uint64_t moduleCalls = 0;
    int64_t callStart = 0;  // read after the calls: of that call or a later one
    bool inModule() const { return (moduleCalls & 1u) != 0; }
    HelperPhase helperPhase() const { return static_cast<HelperPhase>(phase); }
};

ProgressCopy copyProgress(const Progress& progress);

// Why `now` is no block the host wrote after `before` in a flight of
// `updates` updates, or null when it may be: the phase one of the phases and
// never going back, the updates done within the flight and never fewer, none
// done before the flight and all of them before it is finished, the
// module's calls never fewer.
const char* progressFault(const ProgressCopy& now, const ProgressCopy& before, int64_t updates);

// Why `last`, the block when the helper said it was done, is not the end of
// a whole flight of `updates` updates, or null: finishing, every update
// done, out of the module.
const char* finishedFault(const ProgressCopy& last, int64_t updates);

}  // namespace oxr::gaugehost
