// gaugehost: the desk host. Loads the gauge module and flies it through a
// flight profile as the simulator's panel would, printing or logging each
// update and drawing the gauge into PNG frames and a contact sheet.
#include <cstdio>
#include <string>

#include "builtin_profile.h"
#include "common/tool_main.h"
#include "desk_run.h"
#include "help_text.h"
#include "options.h"

int main(int argc, char** argv) {
    return oxr::tools::runTool("gaugehost", [&] {
        namespace host = oxr::gaugehost;
        const host::Options options = host::parseOptions(argc, argv);
        const auto print = [](const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); };
        if (options.help)
            print(host::usageText());
        else if (options.version)
            print(host::versionText());
        else if (options.helpProfile)
            print(host::profileHelpText());
        else if (options.printProfile)
            print(std::string(host::kBuiltinProfile));
        else
            host::runDesk(options, stdout);
    });
}
