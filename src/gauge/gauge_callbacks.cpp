#include "gauge/gauge_callbacks.h"

#include <cstdint>

#include "gauge/exported_records.h"
#include "gauge/face.h"
#include "gauge/flight_data.h"

namespace oxr {

namespace {

ElementHeader* root() { return GaugeElementList[0]; }

}  // namespace

void OXR_CALL moduleInit() {}
void OXR_CALL moduleDeinit() {}

uint32_t OXR_CALL gaugeQuery() { return hostServices().queryElements(GaugeDescriptor.elementList[0]); }

uint32_t OXR_CALL gaugeInstall(uint32_t word) {
    registerFlightData();
    hostServices().installElements(root(), word);
    // The host wrote its record of the loaded bezel just now; the click area
    // takes the address 4 bytes into it. Integer arithmetic: it may be null.
    const auto image = reinterpret_cast<uintptr_t>(BezelImage.loadedImage);
    hostServices().installClickArea(ClickAreaList, &GaugeDescriptor, reinterpret_cast<void*>(image + 4));
    return hostServices().registerClickArea(ClickAreaList, &GaugeDescriptor);
}

uint32_t OXR_CALL gaugeInitialize() { return hostServices().initializeElements(root()); }
uint32_t OXR_CALL gaugeUpdate() { return hostServices().updateElements(root()); }
uint32_t OXR_CALL gaugeGenerate(uint32_t word) { return hostServices().generateElements(root(), word); }
uint32_t OXR_CALL gaugeDraw() { return hostServices().drawElements(root()); }

uint32_t OXR_CALL gaugeKill() {
    hostServices().unregisterClickArea(ClickAreaList, &GaugeDescriptor);
    return hostServices().killElements(root());
}

}  // namespace oxr
