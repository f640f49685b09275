/*
 * Copies the gauge's global data to and from one static buffer, where the table's entries lie back
 * to back. Saving, restoring and checking all walk the same table with the same running offset, so
 * no offsets are stored. saveLoadedModule must run first, and changedConstantRecord must run
 * before the next restore, which would put a changed constant back and hide the change.
 */
#include "fuzz/module_snapshot.h"

#include <cstddef>
#include <cstring>

#include "abi/click_area_records.h"
#include "abi/module_records.h"
#include "gauge/exported_records.h"
#include "gauge/face.h"
#include "gauge/flight_data.h"
#include "gauge/gauge_state.h"

namespace oxr::test {

namespace {

// One stretch of global memory, treated as plain bytes. Pointers inside a record are copied as
// they are, which works because they are put back in the same process.
struct ModuleData {
    const char* name;
    void* address;
    size_t size;
    bool constant;  // written by nobody after load
};

// Data missing from this table is neither restored nor checked, so a new global of the gauge needs
// an entry here. The order fixes both the buffer layout and which changed record is reported
// first.
constexpr ModuleData kModuleData[] = {
    {"Linkage", &Linkage, sizeof Linkage, true},
    {"GaugeDescriptor", &oxr::GaugeDescriptor, sizeof oxr::GaugeDescriptor, true},
    {"GaugeElementList", &oxr::GaugeElementList, sizeof oxr::GaugeElementList, true},
    {"BezelNextElements", &oxr::BezelNextElements, sizeof oxr::BezelNextElements, true},
    {"ReadoutFailureRules", &oxr::ReadoutFailureRules, sizeof oxr::ReadoutFailureRules, true},
    {"ClickAreaList", &oxr::ClickAreaList, sizeof oxr::ClickAreaList, true},
    {"ImportTable", &ImportTable, sizeof ImportTable, false},
    {"BezelImage", &oxr::BezelImage, sizeof oxr::BezelImage, false},
    {"ReadoutText", &oxr::ReadoutText, sizeof oxr::ReadoutText, false},
    {"EngineCountVariable", &oxr::EngineCountVariable, sizeof(oxr::HostVariable), false},
    {"Engine2FlowVariable", &oxr::Engine2FlowVariable, sizeof(oxr::HostVariable), false},
    {"Engine3FlowVariable", &oxr::Engine3FlowVariable, sizeof(oxr::HostVariable), false},
    {"Engine4FlowVariable", &oxr::Engine4FlowVariable, sizeof(oxr::HostVariable), false},
    {"FuelQuantity1Variable", &oxr::FuelQuantity1Variable, sizeof(oxr::HostVariable), false},
    {"FuelQuantity2Variable", &oxr::FuelQuantity2Variable, sizeof(oxr::HostVariable), false},
    {"FuelQuantity3Variable", &oxr::FuelQuantity3Variable, sizeof(oxr::HostVariable), false},
    {"AlternateSpeedVariable", &oxr::AlternateSpeedVariable, sizeof(oxr::HostVariable), false},
    {"engineCount", &oxr::engineCount, sizeof oxr::engineCount, false},
    {"displayMode", &oxr::displayMode, sizeof oxr::displayMode, false},
    {"speedSource", &oxr::speedSource, sizeof oxr::speedSource, false},
};
// Evaluated at compile time so that the buffer fits the table exactly: sizes 8, 12 and 4 would
// give offsets 0, 8 and 20 and a total of 24.
constexpr size_t savedBytes() {
    size_t total = 0;
    for (const ModuleData& d : kModuleData) total += d.size;
    return total;
}
// All zeros until the save, so restoring earlier would wipe the gauge's records.
unsigned char saved[savedBytes()];

}  // namespace

void saveLoadedModule() {
    size_t at = 0;
    for (const ModuleData& d : kModuleData) {
        std::memcpy(saved + at, d.address, d.size);
        at += d.size;
    }
}

void restoreLoadedModule() {
    size_t at = 0;
    for (const ModuleData& d : kModuleData) {
        std::memcpy(d.address, saved + at, d.size);
        at += d.size;
    }
}

const char* changedConstantRecord() {
    size_t at = 0;
    for (const ModuleData& d : kModuleData) {
        if (d.constant && std::memcmp(d.address, saved + at, d.size) != 0) return d.name;
        // The offset moves past the writable entries as well; skipping them would compare later
        // constants with the wrong bytes.
        at += d.size;
    }
    return nullptr;
}

}  // namespace oxr::test
