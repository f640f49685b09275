#include "helper_progress.h"

namespace oxr::gaugehost {

ProgressCopy copyProgress(const Progress& progress) {
    // The phase on either side of the updates: the child tells the updates
    // of a phase after the phase, and all of them before it finishes, so
    // updates read after a phase are at least that phase's, and a phase read
    // after updates is at least theirs.
    ProgressCopy copy;
    copy.phaseBefore = progress.phase.load(std::memory_order_acquire);
    copy.updates = progress.updates.load(std::memory_order_acquire);
    copy.phase = progress.phase.load(std::memory_order_acquire);
    copy.moduleCalls = progress.moduleCalls.load(std::memory_order_acquire);
    copy.callStart = progress.callStart.load(std::memory_order_acquire);
    return copy;
}

const char* progressFault(const ProgressCopy& now, const ProgressCopy& before, int64_t updates) {
    if (now.phase < static_cast<int32_t>(HelperPhase::Loading) ||
        now.phase > static_cast<int32_t>(HelperPhase::Finishing))
        return "a phase the host has not";
    if (now.phase < now.phaseBefore || now.phase < before.phase) return "a phase gone back";
    if (now.updates < 0 || now.updates > updates) return "more updates than the flight has";
    if (now.updates < before.updates) return "fewer updates than before";
    if (now.updates > 0 && now.helperPhase() < HelperPhase::Flying) return "updates before the flight";
    if (now.phaseBefore == static_cast<int32_t>(HelperPhase::Finishing) && now.updates != updates)
        return "finished before every update";
    if (now.moduleCalls < before.moduleCalls) return "fewer calls than before";
    return nullptr;
}

const char* finishedFault(const ProgressCopy& last, int64_t updates) {
    if (last.helperPhase() != HelperPhase::Finishing) return "a done record before the flight's end";
    if (last.updates != updates) return "a done record before every update";
    if (last.inModule()) return "a done record from inside the module";
    return nullptr;
}

}  // namespace oxr::gaugehost
