/*
 * Predicts the gauge's service calls and state by keeping a small state of its own beside the
 * host's. install, click, draw and update must be called in the order the gauge sees those events,
 * since each builds on what the earlier ones left in the mode, the speed source, the engine count
 * and the held records.
 */
#include "fuzz/gauge_model.h"

#include <initializer_list>

#include "model/readout_model.h"

namespace oxr::test {

using oxr::test::SessionHost;

namespace {

// Session indexes of the variables (oxr::test::kVariableTokens).
enum : int { Flow1, PrimarySpeed, EngineCount, Flow2, Flow3, Flow4, Fuel304, Fuel305, Fuel303, AlternateSpeed };

}  // namespace

double GaugeModel::deliver(const SessionHost& host, int index) {
    if (host.delivering(index)) records_[index] = host.value(index);
    return records_[index];
}

ExpectedInstall GaugeModel::install(const SessionHost& host) {
    ExpectedInstall e{{}, 0};
    e.registered[e.registeredCount++] = oxr::test::kVariableTokens[EngineCount];
    engineCount_ = oxr::test::truncateLow32(deliver(host, EngineCount));
    // A count of 3 adds Flow2 and Flow3, which relies on the flow indexes being consecutive. With
    // four engines the list holds 1 + 3 + 4 = 8 tokens and is full.
    for (int engine = 2; engine <= 4 && engineCount_ >= engine; ++engine) {
        e.registered[e.registeredCount++] = oxr::test::kVariableTokens[Flow2 + engine - 2];
    }
    for (int index : {Fuel304, Fuel305, Fuel303, AlternateSpeed}) {
        e.registered[e.registeredCount++] = oxr::test::kVariableTokens[index];
    }
    return e;
}

void GaugeModel::click(uint32_t flags) {
    // The first bit wins when both are set, so 0xA0000000 advances the mode (3 wraps to 0) and
    // leaves the speed source alone.
    if ((flags & 0x20000000u) != 0) {
        displayMode_ = (displayMode_ + 1) % 4;
    } else if ((flags & 0x80000000u) != 0) {
        speedSource_ = (speedSource_ + 1) % 2;
    }
    // Takes back the bit that draw() sets, even for a click with neither bit.
    imageFlags_ &= ~0x80000000u;
}

ExpectedUpdate GaugeModel::update(const SessionHost& host) {
    ExpectedUpdate e{};
    // The host refreshes the two source variables, then passes engine 1's flow.
    const double argument = deliver(host, Flow1);
    // Refreshed even when the alternate source is chosen, so that the held record stays current;
    // neither this nor Flow1 counts as a read.
    const double primary = deliver(host, PrimarySpeed);
    auto read = [&](int index) {
        e.reads[e.readCount++] = oxr::test::kVariableTokens[index];
        return deliver(host, index);
    };
    const double speed = speedSource_ == 0 ? primary : read(AlternateSpeed);
    double flow = argument;
    if (engineCount_ >= 2) flow = flow + read(Flow2);
    if (engineCount_ >= 3) flow = flow + read(Flow3);
    if (engineCount_ >= 4) flow = flow + read(Flow4);
    e.totalFlow = flow;

    // Fuel is read only if composeReadout calls the lambda, so these tokens come last in the list
    // or not at all.
    oxr::test::composeReadout(e.text, sizeof e.text, displayMode_, flow, speed, [&] {
        const double first = read(Fuel304);
        const double second = read(Fuel305);
        const double third = read(Fuel303);
        return (first + second) + third;
    });
    return e;
}

}  // namespace oxr::test
