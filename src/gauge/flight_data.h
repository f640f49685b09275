// The host variables that the gauge registers and reads itself.
#pragma once

#include "abi/host_variable.h"

namespace oxr {

extern constinit HostVariable EngineCountVariable;     // token 267, read once per install
extern constinit HostVariable Engine2FlowVariable;     // token 172
extern constinit HostVariable Engine3FlowVariable;     // token 207
extern constinit HostVariable Engine4FlowVariable;     // token 242
extern constinit HostVariable FuelQuantity1Variable;   // token 304
extern constinit HostVariable FuelQuantity2Variable;   // token 305
extern constinit HostVariable FuelQuantity3Variable;   // token 303
extern constinit HostVariable AlternateSpeedVariable;  // token 32

// First steps of an install: register and read the engine count, set
// engineCount, register the further engines' flows as far as the count
// reaches, then the three fuel quantities and the alternate speed.
void registerFlightData();

}  // namespace oxr
