/*
 * Brings the gauge up once on fixed flight data and steers it with clicks, so that a benchmark's
 * updates start from a known state.
 */
#include "bench_host.h"

#include <initializer_list>

#include "abi/click_area_records.h"

namespace oxr::bench {

const char* const kModeNames[4] = {"FuelFlow", "FuelPerMile", "Range", "CostPerMile"};
const char* const kSourceNames[2] = {"primary", "alternate"};

void setFlightData(oxr::hostkit::VariableStore& variables) {
    variables.set(oxr::kTokenEngineCount, 4.0);
    for (int32_t token :
         {oxr::kTokenEngine1Flow, oxr::kTokenEngine2Flow, oxr::kTokenEngine3Flow, oxr::kTokenEngine4Flow})
        variables.set(token, 5.25);
    variables.set(oxr::kTokenPrimarySpeed, 120.0);
    variables.set(oxr::kTokenAlternateSpeed, 120.0);
    variables.set(oxr::kTokenFuelQuantity1, 40.0);
    variables.set(oxr::kTokenFuelQuantity2, 40.0);
    variables.set(oxr::kTokenFuelQuantity3, 0.0);
}

BenchHost::BenchHost(const oxr::hostkit::ModuleFile& module) : Kit(module.linkage(), module.imports(), kTextBytes) {
    // Must come before install, where the gauge takes its engine count.
    setFlightData(variables());
    install(0);
    initialize();
    text_ = firstTextElement();
    buffer_ = text_->textBuffer;  // the kit's buffer, handed over at install
}

// Here rather than in the base: the kit's destructor unbinds the service table that the gauge's
// kill may call through.
BenchHost::~BenchHost() { kill(); }

void BenchHost::select(const Case& c) {
    // Modes only step forward: from 3 to 1 takes two clicks, by way of 0. A displayMode outside 0
    // to 3 would never end the loop.
    for (; selected_.displayMode != c.displayMode; selected_.displayMode = (selected_.displayMode + 1) % 4) {
        click(oxr::LeftClick, 76, 30);
    }
    if (selected_.speedSource != c.speedSource) {
        click(oxr::RightClick, 76, 30);
        selected_.speedSource = c.speedSource;
    }
}

}  // namespace oxr::bench
