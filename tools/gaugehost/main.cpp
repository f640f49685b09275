// gaugehost: the desk host. Loads the gauge module and flies it through a
// flight profile as the simulator's panel would, printing or logging each
// update and drawing the gauge into PNG frames and a contact sheet.
#include <cstdio>

#include "builtin_profile.h"
#include "common/tool_main.h"
#include "desk_run.h"
#include "options.h"

int main(int argc, char** argv) {
    return oxr::tools::runTool("gaugehost", [&] {
        const oxr::gaugehost::Options options = oxr::gaugehost::parseOptions(argc, argv);
        if (options.help)
            std::fputs(oxr::gaugehost::kUsage, stdout);
        else if (options.printProfile)
            std::fwrite(oxr::gaugehost::kBuiltinProfile.data(), 1, oxr::gaugehost::kBuiltinProfile.size(), stdout);
        else
            oxr::gaugehost::runDesk(options, stdout);
    });
}
