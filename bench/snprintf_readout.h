// The readout as a straightforward implementation would compose it: the same
// reads through the host's services and the same arithmetic as the gauge, the
// text composed by the reference model with the C library's snprintf. The
// yardstick the gauge's own formatting is measured against.
#pragma once

#include "bench_host.h"

namespace oxr::bench {

// Binds to the host's services and text element, with the host's engine
// count, in this mode and speed source.
void bindSnprintfReadout(BenchHost& host, const Case& c);
// A text update callback: writes the readout through the text's buffer and
// returns the total flow.
double snprintfReadout(double engine1Flow);

}  // namespace oxr::bench
