// The module's boundary with the host: the two exported records, the gauge
// descriptor and the seven gauge callbacks.
//
// The host finds Linkage and ImportTable by name, writes the address of its
// HostServices into ImportTable, and from then on reaches everything through
// the addresses these records hold. The host calls one routine at a time.
#pragma once

#include <cstdint>

#include "face/element_records.h"
#include "host/call_convention.h"
#include "host/host_services.h"
#include "host/record_layout.h"

namespace oxr {

using ModuleRoutine = void(OXR_CALL*)();
using GaugeCallback = uint32_t(OXR_CALL*)();
// install and generate take one word of the host's, passed on unchanged.
using GaugeWordCallback = uint32_t(OXR_CALL*)(uint32_t word);

#pragma pack(push, 4)

struct GaugeDescriptorRecord {
    uint32_t layoutVersion;             // constant 610
    const char* name;                   // "OXR.Frugalyzer"
    ElementHeader* const* elementList;  // null-terminated; its first entry is the root
    GaugeCallback query;
    GaugeWordCallback install;
    GaugeCallback initialize;
    GaugeCallback update;
    GaugeWordCallback generate;
    GaugeCallback draw;
    GaugeCallback kill;
    uint32_t word40;                    // constant 0
    uint32_t word44;                    // constant 40
    uint32_t words48To84[10];           // constant 0
};
OXR_ASSERT_FIELD(GaugeDescriptorRecord, layoutVersion, 0, 0);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, name, 4, 4);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, elementList, 8, 12);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, query, 12, 20);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, install, 16, 28);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, initialize, 20, 36);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, update, 24, 44);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, generate, 28, 52);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, draw, 32, 60);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, kill, 36, 68);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, word40, 40, 76);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, word44, 44, 80);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, words48To84, 48, 84);
OXR_ASSERT_SIZE(GaugeDescriptorRecord, 88, 124);

// Linkage: how the host finds the module's two routines and its gauges.
struct LinkageRecord {
    uint32_t moduleId;                       // constant 19
    ModuleRoutine init;                      // moduleInit
    ModuleRoutine deinit;                    // moduleDeinit
    uint32_t words12To20[3];                 // constant 0
    GaugeDescriptorRecord* gaugeTable[2];    // null-terminated list of this module's gauges
};
OXR_ASSERT_FIELD(LinkageRecord, moduleId, 0, 0);
OXR_ASSERT_FIELD(LinkageRecord, init, 4, 4);
OXR_ASSERT_FIELD(LinkageRecord, deinit, 8, 12);
OXR_ASSERT_FIELD(LinkageRecord, words12To20, 12, 20);
OXR_ASSERT_FIELD(LinkageRecord, gaugeTable, 24, 32);
OXR_ASSERT_SIZE(LinkageRecord, 32, 48);

// One pair of ImportTable: what the host is asked for, and where it writes it.
struct ImportEntry {
    uint32_t id;              // kServicesImportId, or 0 at the end
    HostServices* address;    // written by the host before any gauge call
};
OXR_ASSERT_FIELD(ImportEntry, id, 0, 0);
OXR_ASSERT_FIELD(ImportEntry, address, 4, 4);
OXR_ASSERT_SIZE(ImportEntry, 8, 12);

struct ImportList {
    ImportEntry entries[2];  // the service table, then {0, null}
};
OXR_ASSERT_FIELD(ImportList, entries, 0, 0);
OXR_ASSERT_SIZE(ImportList, 16, 24);

#pragma pack(pop)

inline constexpr uint32_t kModuleId = 19;
inline constexpr uint32_t kServicesImportId = 15;
inline constexpr uint32_t kDescriptorLayoutVersion = 610;
inline constexpr char kGaugeName[] = "OXR.Frugalyzer";

extern constinit GaugeDescriptorRecord GaugeDescriptor;
// {BezelImage, null}: the gauge's element list.
extern constinit ElementHeader* GaugeElementList[2];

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

// The service table the host last wrote into ImportTable; read afresh at
// every call, never tested.
inline const HostServices& hostServices() {
    HostServices* const table = ImportTable.entries[0].address;  // a copy: the field is packed
    return *table;
}

}  // namespace oxr
