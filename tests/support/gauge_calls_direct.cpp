// Plain calls, for targets whose calling convention the compiler enforces.
#include "support/gauge_calls.h"

namespace oxr::test {

void callModule(ModuleRoutine routine) { routine(); }
uint32_t callGauge(GaugeCallback callback) { return callback(); }
uint32_t callGauge(GaugeWordCallback callback, uint32_t word) { return callback(word); }
double callText(TextUpdateCallback callback, double value) { return callback(value); }
int32_t callClick(ClickHandler handler, void* point, uint32_t flags) { return handler(point, flags); }
int callingConventionViolations() { return 0; }
uint16_t x87FlagsChangedByGauge() { return 0; }

}  // namespace oxr::test
