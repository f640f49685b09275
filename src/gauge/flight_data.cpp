#include "gauge/flight_data.h"

#include "gauge/exported_records.h"
#include "gauge/gauge_arithmetic.h"
#include "gauge/gauge_state.h"
#include "gauge/truncate_to_int.h"

namespace oxr {

void registerFlightData() {
    hostServices().registerVariable(&EngineCountVariable);
    hostServices().readVariable(&EngineCountVariable);
    GaugeArithmetic arithmetic;
    engineCount = truncateToInt(EngineCountVariable.value);
    arithmetic.finish();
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
