// The host variables that the gauge registers and reads itself, by token.
#include "gauge/flight_data.h"

namespace oxr {

constinit HostVariable EngineCountVariable = {kTokenEngineCount, {}, 0.0, {}};
constinit HostVariable Engine2FlowVariable = {kTokenEngine2Flow, {}, 0.0, {}};
constinit HostVariable Engine3FlowVariable = {kTokenEngine3Flow, {}, 0.0, {}};
constinit HostVariable Engine4FlowVariable = {kTokenEngine4Flow, {}, 0.0, {}};
constinit HostVariable FuelQuantity1Variable = {kTokenFuelQuantity1, {}, 0.0, {}};
constinit HostVariable FuelQuantity2Variable = {kTokenFuelQuantity2, {}, 0.0, {}};
constinit HostVariable FuelQuantity3Variable = {kTokenFuelQuantity3, {}, 0.0, {}};
constinit HostVariable AlternateSpeedVariable = {kTokenAlternateSpeed, {}, 0.0, {}};

}  // namespace oxr
