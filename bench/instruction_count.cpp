// Runs one case's updates for callgrind to count: the updates of
// IMPLEMENTATION (gauge or snprintf) in MODE (0-3) and SPEED SOURCE (0-1).
//   readout_count IMPLEMENTATION MODE SOURCE UPDATES
// bench/count-instructions runs it under callgrind, collecting only inside
// the measured callback, and divides by UPDATES.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "snprintf_readout.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s gauge|snprintf MODE SOURCE UPDATES\n", argv[0]);
        return 2;
    }
    const bool gauge = std::strcmp(argv[1], "gauge") == 0;
    const oxr::bench::Case c{std::atoi(argv[2]) & 3, std::atoi(argv[3]) & 1};
    const long updates = std::atol(argv[4]);
    const oxr::hostkit::ModuleFile module(OXR_MODULE_PATH);
    if (!module.ok()) {
        std::fprintf(stderr, "%s\n", module.error().c_str());
        return 1;
    }
    oxr::bench::BenchHost host(module);
    host.select(c);
    oxr::bench::bindSnprintfReadout(host, c);
    double sum = 0.0;
    for (long i = 0; i < updates; ++i) sum += gauge ? host.update() : host.update(oxr::bench::snprintfReadout);
    std::printf("%s %s\n", host.buffer(), sum > 0.0 ? "" : "(no flow)");
    return 0;
}
