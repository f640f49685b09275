#include "helper_progress.h"

namespace oxr::gaugehost {

ProgressCopy copyProgress(const Progress& progress) {
    // The updates first: the child tells the phase before the updates of
    // that phase, so a copy never holds updates of a phase it has not seen.
    ProgressCopy copy;
    copy.updates = progress.updates.load(std::memory_order_acquire);
    copy.phase = progress.phase.load(std::memory_order_acquire);
    copy.moduleCalls = progress.moduleCalls.load(std::memory_order_acquire);
    return copy;
}

const char* progressFault(const ProgressCopy& now, const ProgressCopy& before, int64_t updates) {
    if (now.phase < static_cast<int32_t>(HelperPhase::Loading) ||
        now.phase > static_cast<int32_t>(HelperPhase::Finishing))
        return "a phase the host has not";
    if (now.phase < before.phase) return "a phase gone back";
    if (now.updates < 0 || now.updates > updates) return "more updates than the flight has";
    if (now.updates < before.updates) return "fewer updates than before";
    if (now.updates > 0 && now.helperPhase() < HelperPhase::Flying) return "updates before the flight";
    if (now.moduleCalls < before.moduleCalls) return "fewer calls than before";
    return nullptr;
}

const char* finishedFault(const ProgressCopy& last, int64_t updates) {
    if (last.helperPhase() != HelperPhase::Finishing) return "done before the flight was";
    if (last.updates != updates) return "done before every update was";
    if (last.inModule()) return "done inside the module";
    return nullptr;
}

}  // namespace oxr::gaugehost
