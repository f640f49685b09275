// The module's two routines and the seven gauge callbacks that the host
// reaches through Linkage and GaugeDescriptor. Each callback hands the element
// tree, and at install and kill the click area, to the matching host service
// and returns that service's result unchanged.
#pragma once

#include <cstdint>

#include "abi/call_convention.h"

namespace oxr {

void OXR_CALL moduleInit();
void OXR_CALL moduleDeinit();
uint32_t OXR_CALL gaugeQuery();
uint32_t OXR_CALL gaugeInstall(uint32_t word);
uint32_t OXR_CALL gaugeInitialize();
uint32_t OXR_CALL gaugeUpdate();
uint32_t OXR_CALL gaugeGenerate(uint32_t word);
uint32_t OXR_CALL gaugeDraw();
uint32_t OXR_CALL gaugeKill();

}  // namespace oxr
