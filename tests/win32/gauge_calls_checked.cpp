// Calls into the gauge through the assembly thunk that checks the standard
// calling convention (checked_call.S).
#include <cstring>

#include "support/gauge_calls.h"
#include "checked_call.h"

namespace {

int violations = 0;

void note(const CallCheck& check) {
    if (check.stackImbalance != 0 || check.changedRegisters != 0) ++violations;
}

template <class Routine>
const void* address(Routine routine) {
    return reinterpret_cast<const void*>(routine);
}

}  // namespace

namespace oxr::testing {

void callModule(ModuleRoutine routine) {
    CallCheck check{};
    oxrCheckedCall(address(routine), nullptr, 0, &check);
    note(check);
}

uint32_t callGauge(GaugeCallback callback) {
    CallCheck check{};
    const uint32_t result = oxrCheckedCall(address(callback), nullptr, 0, &check);
    note(check);
    return result;
}

uint32_t callGauge(GaugeWordCallback callback, uint32_t word) {
    CallCheck check{};
    const uint32_t result = oxrCheckedCall(address(callback), &word, 1, &check);
    note(check);
    return result;
}

double callText(TextUpdateCallback callback, double value) {
    uint32_t words[2];
    std::memcpy(words, &value, sizeof words);  // low word first, as it lies on the stack
    CallCheck check{};
    const double result = oxrCheckedCallDouble(address(callback), words, 2, &check);
    note(check);
    return result;
}

int32_t callClick(ClickHandler handler, void* point, uint32_t flags) {
    const uint32_t words[2] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(point)), flags};
    CallCheck check{};
    const auto result = static_cast<int32_t>(oxrCheckedCall(address(handler), words, 2, &check));
    note(check);
    return result;
}

int callingConventionViolations() { return violations; }

}  // namespace oxr::testing
