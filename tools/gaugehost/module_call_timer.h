// The watchdog's clock: how long the call into the module in progress has
// lasted, from the start the helper stamped into its progress block (one
// monotonic clock for both processes), so that a call is timed from its
// very start, not from the first look that saw it. The stamp is the
// module's to write over too, so it is believed only between the host's
// look before the call and the host's clock now.
#pragma once

#include <cstdint>

#include "helper_progress.h"

namespace oxr::gaugehost {

class CallTimer {
public:
    // `patience` and the times in nanoseconds of CLOCK_MONOTONIC; `now` the start of the watch.
    CallTimer(int64_t patience, int64_t now) : patience_(patience), lastLook_(now) {}

    // A checked copy of the block, read at `now`: a call of its own is timed
    // afresh, the same call goes on being timed, none stops the timing.
    void look(const ProgressCopy& copy, int64_t now);
    // A call has lasted more than the patience.
    bool overdue(int64_t now) const { return timedCall_ != 0 && now - since_ > patience_; }
    // Nanoseconds from `now` until the call in progress is overdue, at
    // least 1; -1 when no call is timed.
    int64_t untilOverdue(int64_t now) const;

private:
    int64_t patience_;
    int64_t lastLook_;
    uint64_t timedCall_ = 0;  // the count of the call being timed (odd), or 0
    int64_t since_ = 0;
};

}  // namespace oxr::gaugehost
