#include "gauge/flight_data.h"

#include "gauge/gauge_state.h"
#include "gauge/truncate_to_int.h"
#include "host/gauge_module.h"
#include "host/x87_environment.h"

namespace oxr {

constinit HostVariable EngineCountVariable = {kTokenEngineCount, {}, 0.0, {}};
constinit HostVariable Engine2FlowVariable = {kTokenEngine2Flow, {}, 0.0, {}};
constinit HostVariable Engine3FlowVariable = {kTokenEngine3Flow, {}, 0.0, {}};
constinit HostVariable Engine4FlowVariable = {kTokenEngine4Flow, {}, 0.0, {}};
constinit HostVariable FuelQuantity1Variable = {kTokenFuelQuantity1, {}, 0.0, {}};
constinit HostVariable FuelQuantity2Variable = {kTokenFuelQuantity2, {}, 0.0, {}};
constinit HostVariable FuelQuantity3Variable = {kTokenFuelQuantity3, {}, 0.0, {}};
constinit HostVariable AlternateSpeedVariable = {kTokenAlternateSpeed, {}, 0.0, {}};

void registerFlightData() {
    hostServices().registerVariable(&EngineCountVariable);
    hostServices().readVariable(&EngineCountVariable);
    const X87Environment host = enterGaugeArithmetic();
    engineCount = truncateToInt(EngineCountVariable.value);
    leaveGaugeArithmetic(host);
    // The same signed comparisons guard the reads in updateReadout, so no
    // engine record is read that was not registered.
    if (engineCount >= 2) {
        hostServices().registerVariable(&Engine2FlowVariable);
        if (engineCount >= 3) {
            hostServices().registerVariable(&Engine3FlowVariable);
            if (engineCount >= 4) {
                hostServices().registerVariable(&Engine4FlowVariable);
            }
        }
    }
    hostServices().registerVariable(&FuelQuantity1Variable);
    hostServices().registerVariable(&FuelQuantity2Variable);
    hostServices().registerVariable(&FuelQuantity3Variable);
    hostServices().registerVariable(&AlternateSpeedVariable);
}

}  // namespace oxr
