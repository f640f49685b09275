#include "unit/gauge_fixture.h"

#include <cstring>
#include <vector>

#include "gauge/exported_records.h"
#include "gauge/face.h"
#include "gauge/flight_data.h"
#include "gauge/gauge_state.h"

namespace oxr::test {

namespace {

// A writable record and its bytes as loaded.
struct LoadedBytes {
    void* record;
    size_t size;
    std::vector<unsigned char> bytes;
};

template <typename... Records>
std::vector<LoadedBytes> snapshot(Records&... records) {
    std::vector<LoadedBytes> saved;
    (saved.push_back({&records, sizeof records,
                      std::vector<unsigned char>(reinterpret_cast<unsigned char*>(&records),
                                                 reinterpret_cast<unsigned char*>(&records) + sizeof records)}),
     ...);
    return saved;
}

// Taken before main, so before any test: every record a host or the gauge
// writes, byte for byte, the host's own words in them included.
const std::vector<LoadedBytes> kLoaded =
    snapshot(Linkage, ImportTable, GaugeName, GaugeDescriptor, GaugeElementList, BezelImage, ReadoutText,
             BezelNextElements, ReadoutFailureRules, ClickAreaList, EngineCountVariable, Engine2FlowVariable,
             Engine3FlowVariable, Engine4FlowVariable, FuelQuantity1Variable, FuelQuantity2Variable,
             FuelQuantity3Variable, AlternateSpeedVariable, engineCount, displayMode, speedSource);

}  // namespace

void restoreLoadedState() {
    for (const LoadedBytes& saved : kLoaded) std::memcpy(saved.record, saved.bytes.data(), saved.size);
}

void GaugeTest::SetUp() {
    restoreLoadedState();
    host = std::make_unique<RecordingHost>(&Linkage, &ImportTable);
}

void GaugeTest::TearDown() {
    // The host goes first; the restore then clears the buffer and image addresses that install may
    // have left in the records.
    host.reset();
    restoreLoadedState();
}

void GaugeTest::installWithEngines(double count) {
    // The count must be set before install for the gauge to find it there. takeCalls then discards
    // the calls made so far, so a test's log starts after installation.
    host->setVariable(kTokenEngineCount, count);
    host->install();
    host->takeCalls();
}

}  // namespace oxr::test
