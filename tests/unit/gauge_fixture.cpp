/*
 * Gives every test of the linked-in gauge the same start. The gauge keeps its state in globals
 * that outlive a test, so the fixture restores them both before binding a new host and after
 * dropping it.
 */
#include "unit/gauge_fixture.h"

#include "gauge/exported_records.h"
#include "gauge/face.h"
#include "gauge/flight_data.h"
#include "gauge/gauge_state.h"

namespace oxr::test {

void restoreLoadedState() {
    engineCount = 0;
    displayMode = FuelFlow;
    speedSource = PrimarySpeed;
    ReadoutText.foregroundColor = kPrimarySpeedColor;
    ReadoutText.header.imageFlags = kImageErase | kImageFullBrightness;
    ReadoutText.textBuffer = nullptr;
    BezelImage.loadedImage = nullptr;
    for (HostVariable* v :
         {&ReadoutText.sourceVariables[0], &ReadoutText.sourceVariables[1], &ReadoutText.sourceVariables[2],
          &EngineCountVariable, &Engine2FlowVariable, &Engine3FlowVariable, &Engine4FlowVariable,
          &FuelQuantity1Variable, &FuelQuantity2Variable, &FuelQuantity3Variable, &AlternateSpeedVariable}) {
        v->value = 0.0;
    }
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
