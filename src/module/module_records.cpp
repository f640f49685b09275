// The exported records and the gauge descriptor, with their constant values.
#include "gauge/exported_records.h"
#include "gauge/face.h"
#include "gauge/gauge_callbacks.h"

extern "C" {

// Ties the module's start and stop functions to its gauges. The gauge table holds one descriptor
// and ends with a null pointer.
constinit oxr::LinkageRecord Linkage = {
    .moduleId = oxr::kModuleId,
    .init = oxr::moduleInit,
    .deinit = oxr::moduleDeinit,
    .reserved12 = {0, 0, 0},
    .gaugeTable = {&oxr::GaugeDescriptor, nullptr},
};

// One import, whose pointer starts out null, followed by a zero row.
constinit oxr::ImportList ImportTable = {{
    {oxr::kServicesImportId, nullptr},
    {0, nullptr},
}};

}  // extern "C"

namespace oxr {

// The name and its terminating zero take 15 bytes, so kGaugeNameBytes must be at least that.
constinit char GaugeName[kGaugeNameBytes] = "OXR.Frugalyzer";

// Only the bezel stands here; the readout is reached through BezelNextElements.
constinit ElementHeader* GaugeElementList[2] = {&BezelImage.header, nullptr};

constinit GaugeDescriptorRecord GaugeDescriptor = {
    .layoutVersion = kDescriptorLayoutVersion,
    .name = GaugeName,
    .elementList = GaugeElementList,
    .query = gaugeQuery,
    .install = gaugeInstall,
    .initialize = gaugeInitialize,
    .update = gaugeUpdate,
    .generate = gaugeGenerate,
    .draw = gaugeDraw,
    .kill = gaugeKill,
    .reserved40 = 0,
    .reserved44 = 40,
    .reserved48 = {},
};

}  // namespace oxr
