/*
 * Tells the watchdog how long the module call in progress has lasted and how long it may still
 * wait.
 */
#include "module_call_timer.h"

#include <algorithm>

namespace oxr::gaugehost {

void CallTimer::look(const ProgressCopy& copy, int64_t now) {
    if (!copy.inModule()) {
        timedCall_ = 0;
    } else if (copy.moduleCalls != timedCall_) {
        timedCall_ = copy.moduleCalls;
        since_ = std::clamp(copy.callStart, std::min(lastLook_, now), now);
    }
    lastLook_ = now;
}

int64_t CallTimer::untilOverdue(int64_t now) const {
    if (timedCall_ == 0) return -1;
    // With patience 100 and a start at 50, now = 120 gives 31: at 151 the call has lasted 101, the
    // first value overdue() accepts.
    return std::max<int64_t>(1, since_ + patience_ - now + 1);
}

}  // namespace oxr::gaugehost
