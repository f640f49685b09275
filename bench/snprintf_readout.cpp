/*
 * Composes the gauge's readout through the reference model, as a drop-in text callback. Such a
 * callback receives only engine 1's flow, so the rest sits in one static binding:
 * bindSnprintfReadout must fill it before snprintfReadout runs, and binding again replaces it.
 */
#include "snprintf_readout.h"

#include <cstdint>

#include "model/readout_model.h"

namespace oxr::bench {

namespace {

struct SnprintfGauge {
    const oxr::HostServices* services;
    oxr::TextElement* text;
    int32_t engineCount;
    Case mode;
    // These records are never registered; BenchHost::readVariable looks values up by token alone.
    oxr::HostVariable alternateSpeed{oxr::kTokenAlternateSpeed, {}, 0.0, {}};
    oxr::HostVariable flows[3] = {{oxr::kTokenEngine2Flow, {}, 0.0, {}},
                                  {oxr::kTokenEngine3Flow, {}, 0.0, {}},
                                  {oxr::kTokenEngine4Flow, {}, 0.0, {}}};
    oxr::HostVariable fuel[3] = {{oxr::kTokenFuelQuantity1, {}, 0.0, {}},
                                 {oxr::kTokenFuelQuantity2, {}, 0.0, {}},
                                 {oxr::kTokenFuelQuantity3, {}, 0.0, {}}};
};
SnprintfGauge gauge{};

double read(oxr::HostVariable& v) {
    gauge.services->readVariable(&v);
    return v.value;
}

}  // namespace

void bindSnprintfReadout(BenchHost& host, const Case& c) {
    gauge.services = &host.services();
    gauge.text = &host.text();
    // Taken once per binding: a later change of the variable goes unseen until the next bind.
    gauge.engineCount = oxr::test::truncateLow32(host.variables().value(oxr::kTokenEngineCount));
    gauge.mode = c;
}

double snprintfReadout(double engine1Flow) {
    const double speed =
        gauge.mode.speedSource == 0 ? gauge.text->sourceVariables[1].value : read(gauge.alternateSpeed);
    double flow = engine1Flow;
    // Adds in engine order, as rounding depends on it; four engines at 5.25 give 21.0.
    for (int engine = 2; engine <= 4 && gauge.engineCount >= engine; ++engine) flow += read(gauge.flows[engine - 2]);
    // Fuel goes in as a callable, so its reads happen only if composeReadout asks for them.
    oxr::test::composeReadout(gauge.text->textBuffer, 9, gauge.mode.displayMode, flow, speed,
                              [] { return (read(gauge.fuel[0]) + read(gauge.fuel[1])) + read(gauge.fuel[2]); });
    return flow;
}

}  // namespace oxr::bench
