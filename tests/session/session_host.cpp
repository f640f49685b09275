/*
 * Keeps the call log within its bounds, starts the variable table at 0 and turns a click step into
 * a point inside a click area.
 */
#include "session/session_host.h"

namespace oxr::test {

SessionHost::SessionHost(oxr::LinkageRecord* linkage, oxr::ImportList* imports)
    : Kit(*linkage, *imports, kTextBytes, kStale) {
    text_ = firstTextElement();
    // Every variable of the table is delivered from the start, as 0.
    for (int index = 0; index < kVariableCount; ++index) setValue(index, 0.0);
}

// The place returned is where endCall stores the call; the count stops at 32 and the overflow flag
// stays set until clearCalls.
int SessionHost::beginCall() {
    if (callCount_ >= kMaxCalls) {
        overflowed_ = true;
        return -1;
    }
    return callCount_++;
}

// On false, result keeps the caller's value.
bool SessionHost::click(uint32_t flags, bool filtered, int32_t& result) {
    if (clickList() == nullptr) return false;
    for (const oxr::ClickAreaRecord& r : oxr::hostkit::clickAreas(const_cast<oxr::ClickAreaRecord*>(clickList()))) {
        const oxr::ClickHandler handler = r.clickHandler;
        if (r.kind != oxr::ChildArea || handler == nullptr) continue;
        if (!Kit::click(flags, r.boxX + r.boxWidth / 2, r.boxY + r.boxHeight / 2, filtered)) return false;
        result = lastClickResult();
        return true;
    }
    return false;
}

}  // namespace oxr::test
