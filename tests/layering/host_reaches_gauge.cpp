// A host's own file reaching for the gauge's behaviour: this must not build.
#include "gauge/readout.h"

int hostReachesTheGauge() { return 0; }
