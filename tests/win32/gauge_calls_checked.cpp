// Calls into the gauge through the assembly thunk that checks the standard
// calling convention (checked_call.S).
#include <cstring>

#include "checked_call.h"
#include "support/gauge_calls.h"

namespace {

int violations = 0;
uint16_t changedFlags = 0;
unsigned callsStarted = 0;

// Counts a call as it starts; pass the number to note().
unsigned start() { return ++callsStarted; }

// A call that let the host run another call into the gauge ran host code in
// between, which may raise flags of its own: only the other calls tell what
// the gauge did to the flags.
void note(const CallCheck& check, unsigned started) {
    if (check.stackImbalance != 0 || check.changedRegisters != 0) ++violations;
    if (started == callsStarted) changedFlags |= (check.x87StatusBefore ^ check.x87StatusAfter) & 0x3F;
}

template <class Routine>
const void* address(Routine routine) {
    return reinterpret_cast<const void*>(routine);
}

}  // namespace

namespace oxr::test {

void callModule(ModuleRoutine routine) {
    CallCheck check{};
    const unsigned started = start();
    oxrCheckedCall(address(routine), nullptr, 0, &check);
    note(check, started);
}

uint32_t callGauge(GaugeCallback callback) {
    CallCheck check{};
    const unsigned started = start();
    const uint32_t result = oxrCheckedCall(address(callback), nullptr, 0, &check);
    note(check, started);
    return result;
}

uint32_t callGauge(GaugeWordCallback callback, uint32_t word) {
    CallCheck check{};
    const unsigned started = start();
    const uint32_t result = oxrCheckedCall(address(callback), &word, 1, &check);
    note(check, started);
    return result;
}

double callText(TextUpdateCallback callback, double value) {
    uint32_t words[2];
    std::memcpy(words, &value, sizeof words);  // low word first, as it lies on the stack
    CallCheck check{};
    const unsigned started = start();
    const double result = oxrCheckedCallDouble(address(callback), words, 2, &check);
    note(check, started);
    return result;
}

int32_t callClick(ClickHandler handler, void* point, uint32_t flags) {
    const uint32_t words[2] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(point)), flags};
    CallCheck check{};
    const unsigned started = start();
    const auto result = static_cast<int32_t>(oxrCheckedCall(address(handler), words, 2, &check));
    note(check, started);
    return result;
}

int callingConventionViolations() { return violations; }

uint16_t x87FlagsChangedByGauge() {
    const uint16_t flags = changedFlags;
    changedFlags = 0;
    return flags;
}

}  // namespace oxr::test
