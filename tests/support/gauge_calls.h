// How a test host calls into the gauge. On 32-bit Windows every call goes
// through an assembly thunk that checks the standard calling convention: the
// callee must remove its own arguments and keep ebx, esi, edi and ebp. A
// broken call is counted; elsewhere calls are plain.
#pragma once

#include <cstdint>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/module_records.h"

namespace oxr::test {

void callModule(ModuleRoutine routine);
uint32_t callGauge(GaugeCallback callback);
uint32_t callGauge(GaugeWordCallback callback, uint32_t word);
double callText(TextUpdateCallback callback, double value);
int32_t callClick(ClickHandler handler, void* point, uint32_t flags);

// Calls so far that left the stack unbalanced or changed a callee-saved
// register (always 0 where calls are not checked).
int callingConventionViolations();

// The x87 exception flags that calls into the gauge changed since the last
// time this was asked (always 0 where calls are not checked). A gauge must
// give the host its flags back as it found them.
uint16_t x87FlagsChangedByGauge();

}  // namespace oxr::test
