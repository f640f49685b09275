// The module's exported records and its gauge descriptor, one of each:
// defined with their constant values in src/module, used here by the gauge
// callbacks and by everything that calls a host service.
#pragma once

#include <cstddef>

#include "abi/module_records.h"

// The two exports, under the names the host looks up.
#if defined(_WIN32)
#define OXR_EXPORT
#else
#define OXR_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
OXR_EXPORT extern constinit oxr::LinkageRecord Linkage;
OXR_EXPORT extern constinit oxr::ImportList ImportTable;
}

namespace oxr {

// "OXR.Frugalyzer", the gauge's name as the descriptor gives it to the host:
// in writable data, where every record the descriptor reaches lies.
inline constexpr std::size_t kGaugeNameBytes = 15;  // 14 characters and the terminator
extern constinit char GaugeName[kGaugeNameBytes];

extern constinit GaugeDescriptorRecord GaugeDescriptor;
// {BezelImage, null}: the gauge's element list.
extern constinit ElementHeader* GaugeElementList[2];

// The service table the host last wrote into ImportTable; read afresh at
// every call, never tested.
inline const HostServices& hostServices() {
    HostServices* const table = ImportTable.entries[0].address;  // a copy: the field is packed
    return *table;
}

}  // namespace oxr
