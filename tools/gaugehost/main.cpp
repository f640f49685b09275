// gaugehost: the desk host. Loads the gauge module and flies it through a
// flight profile as the simulator's panel would, printing or logging each
// update and drawing the gauge into PNG frames and a contact sheet.
#include <cstdio>

#include "builtin_profile.h"
#include "desk_run.h"
#include "host_error.h"
#include "options.h"

int main(int argc, char** argv) {
    gaugehost::Options options;
    try {
        options = gaugehost::parseOptions(argc, argv);
    } catch (const gaugehost::HostError& e) {
        std::fprintf(stderr, "gaugehost: %s\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(gaugehost::kUsage, stdout);
        return 0;
    }
    if (options.printProfile) {
        std::fwrite(gaugehost::kBuiltinProfile.data(), 1, gaugehost::kBuiltinProfile.size(), stdout);
        return 0;
    }
    try {
        gaugehost::runDesk(options, stdout);
    } catch (const gaugehost::HostError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "gaugehost: %s\n", e.what());
        return 1;
    }
    return 0;
}
