/*
 * Defines the records through which the host finds the gauge, and the callbacks that pass its
 * calls on to the host's own service table. Control enters through Linkage, GaugeDescriptor and a
 * callback, then leaves through the address in ImportTable, which must be filled before any gauge
 * callback runs.
 */
#include "host/gauge_module.h"

#include <cstdint>

#include "face/click_area.h"
#include "face/face_elements.h"
#include "gauge/flight_data.h"

extern "C" {

constinit oxr::LinkageRecord Linkage = {
    .moduleId = oxr::kModuleId,
    .init = oxr::moduleInit,
    .deinit = oxr::moduleDeinit,
    .words12To20 = {0, 0, 0},
    .gaugeTable = {&oxr::GaugeDescriptor, nullptr},
};

// The null address is a slot for the host to fill; id 0 ends the list.
constinit oxr::ImportList ImportTable = {{
    {oxr::kServicesImportId, nullptr},
    {0, nullptr},
}};

}  // extern "C"

namespace oxr {

namespace {

ElementHeader* root() { return GaugeElementList[0]; }

}  // namespace

constinit ElementHeader* GaugeElementList[2] = {&BezelImage.header, nullptr};

constinit GaugeDescriptorRecord GaugeDescriptor = {
    .layoutVersion = kDescriptorLayoutVersion,
    .name = kGaugeName,
    .elementList = GaugeElementList,
    .query = gaugeQuery,
    .install = gaugeInstall,
    .initialize = gaugeInitialize,
    .update = gaugeUpdate,
    .generate = gaugeGenerate,
    .draw = gaugeDraw,
    .kill = gaugeKill,
    .word40 = 0,
    .word44 = 40,
    .words48To84 = {},
};

void OXR_CALL moduleInit() {}
void OXR_CALL moduleDeinit() {}

uint32_t OXR_CALL gaugeQuery() { return hostServices().queryElements(GaugeDescriptor.elementList[0]); }

uint32_t OXR_CALL gaugeInstall(uint32_t word) {
    // Sets engineCount, which bounds updateReadout's engine reads, so it precedes any update.
    registerFlightData();
    hostServices().installElements(root(), word);
    // The host wrote its record of the loaded bezel just now; the click area
    // takes the address 4 bytes into it. Integer arithmetic: it may be null.
    const auto image = reinterpret_cast<uintptr_t>(BezelImage.loadedImage);
    // A null loadedImage arrives here as address 4, not as null.
    hostServices().installClickArea(ClickAreaList, &GaugeDescriptor, reinterpret_cast<void*>(image + 4));
    // Only this result reaches the host; those of installElements and installClickArea are
    // dropped, and neither stops the sequence.
    return hostServices().registerClickArea(ClickAreaList, &GaugeDescriptor);
}

uint32_t OXR_CALL gaugeInitialize() { return hostServices().initializeElements(root()); }
uint32_t OXR_CALL gaugeUpdate() { return hostServices().updateElements(root()); }
uint32_t OXR_CALL gaugeGenerate(uint32_t word) { return hostServices().generateElements(root(), word); }
uint32_t OXR_CALL gaugeDraw() { return hostServices().drawElements(root()); }

// Undoes install in reverse: the click area was given an address inside the bezel's image record,
// so it goes before the elements.
uint32_t OXR_CALL gaugeKill() {
    hostServices().unregisterClickArea(ClickAreaList, &GaugeDescriptor);
    return hostServices().killElements(root());
}

}  // namespace oxr
