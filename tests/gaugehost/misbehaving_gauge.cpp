// The gauge with a fault of its own at its 18th update (update 17, counted
// from 0): a load-time constructor puts a wrapper in place of the gauge's
// update callback. MISBEHAVIOUR picks the fault: 1 a write to the unmapped first page (SIGSEGV),
// 2 abort (SIGABRT), 3 an endless wait, 4 exit(3).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "gauge/exported_records.h"

namespace {

constexpr int kFaultyUpdate = 17;
oxr::GaugeCallback gRealUpdate = nullptr;
int gUpdates = 0;

uint32_t OXR_CALL misbehavingUpdate() {
    if (gUpdates++ == kFaultyUpdate) {
#if MISBEHAVIOUR == 1
        // A store to the first page, which nothing maps (not null itself,
        // which a sanitizer would catch before the fault).
        // The address read back from a volatile, so that the compiler sees no
        // constant to warn about.
        volatile std::uintptr_t firstPage = 16;
        *reinterpret_cast<volatile int*>(firstPage) = 0;
#elif MISBEHAVIOUR == 2
        std::abort();
#elif MISBEHAVIOUR == 3
        for (;;) pause();
#else
        std::exit(3);
#endif
    }
    return gRealUpdate();
}

__attribute__((constructor)) void replaceUpdate() {
    oxr::GaugeDescriptorRecord* gauge = Linkage.gaugeTable[0];
    gRealUpdate = gauge->update;
    gauge->update = misbehavingUpdate;
}

}  // namespace
