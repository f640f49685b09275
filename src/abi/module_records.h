// The module's exported records and the gauge descriptor.
//
// The host loads the module, finds Linkage and ImportTable by name, writes the
// address of its HostServices into ImportTable, and from then on reaches
// everything through the addresses these records hold. Every record lies in
// writable data and stays at its address while the module is loaded; the host
// reads them in place. The host calls one routine at a time, on its thread.
#pragma once

#include <cstdint>

#include "abi/call_convention.h"
#include "abi/element_records.h"
#include "abi/host_services.h"
#include "abi/record_layout.h"

namespace oxr {

// The names under which the module exports its two records.
inline constexpr char kLinkageSymbol[] = "Linkage";
inline constexpr char kImportTableSymbol[] = "ImportTable";

// moduleInit and moduleDeinit: called by the host after it has loaded the
// module and before it unloads it. They do nothing and call back nothing.
using ModuleRoutine = void(OXR_CALL*)();
// A gauge callback, called by the host through the descriptor. Each makes its
// service calls (HostServices names them) and returns the last one's result.
using GaugeCallback = uint32_t(OXR_CALL*)();
// install and generate take one word of the host's, passed on unchanged.
using GaugeWordCallback = uint32_t(OXR_CALL*)(uint32_t word);

#pragma pack(push, 4)

struct GaugeDescriptorRecord {
    uint32_t layoutVersion;             // constant 610
    char* name;                         // "OXR.Frugalyzer", terminated
    ElementHeader* const* elementList;  // null-terminated; its first entry is the root
    // [host, once the panel is loaded] Returns queryElements's result.
    GaugeCallback query;
    // [host, when the gauge is put on the panel] Registers and reads the
    // variables, then installElements, installClickArea, registerClickArea.
    GaugeWordCallback install;
    // [host, after install] initializeElements.
    GaugeCallback initialize;
    // [host, every panel update] updateElements, which calls updateReadout.
    GaugeCallback update;
    // [host, every panel update, after update] generateElements.
    GaugeWordCallback generate;
    // [host, on every drawing pass] drawElements.
    GaugeCallback draw;
    // [host, when the gauge leaves the panel] unregisterClickArea, then killElements.
    GaugeCallback kill;
    uint32_t reserved40;      // constant 0
    uint32_t reserved44;      // constant 40
    uint32_t reserved48[10];  // constant 0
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
OXR_ASSERT_FIELD(GaugeDescriptorRecord, reserved40, 40, 76);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, reserved44, 44, 80);
OXR_ASSERT_FIELD(GaugeDescriptorRecord, reserved48, 48, 84);
OXR_ASSERT_SIZE(GaugeDescriptorRecord, 88, 124);

// Linkage: how the host finds the module's two routines and its gauges.
struct LinkageRecord {
    uint32_t moduleId;                     // constant 19
    ModuleRoutine init;                    // moduleInit
    ModuleRoutine deinit;                  // moduleDeinit
    uint32_t reserved12[3];                // constant 0
    GaugeDescriptorRecord* gaugeTable[2];  // null-terminated list of this module's gauges
};
OXR_ASSERT_FIELD(LinkageRecord, moduleId, 0, 0);
OXR_ASSERT_FIELD(LinkageRecord, init, 4, 4);
OXR_ASSERT_FIELD(LinkageRecord, deinit, 8, 12);
OXR_ASSERT_FIELD(LinkageRecord, reserved12, 12, 20);
OXR_ASSERT_FIELD(LinkageRecord, gaugeTable, 24, 32);
OXR_ASSERT_SIZE(LinkageRecord, 32, 48);

// One pair of ImportTable: what the host is asked for, and where it writes it.
struct ImportEntry {
    uint32_t id;            // kServicesImportId, or 0 at the end
    HostServices* address;  // written by the host before any gauge call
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

}  // namespace oxr
