// gaugehost: the desk host. Loads the gauge module and flies it through a
// flight profile as the simulator's panel would, printing or logging each
// update and drawing the gauge into PNG frames and a contact sheet.
#include <cstdio>
#include <exception>
#include <new>

#include "atomic_file.h"
#include "builtin_profile.h"
#include "desk_run.h"
#include "host_error.h"
#include "message_text.h"
#include "options.h"

namespace {

int fail(const char* message, int status) {
    std::fflush(stdout);
    std::fprintf(stderr, "gaugehost: %s\n", tools::printable(message).c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    tools::installOutputCleanup();
    try {
        const gaugehost::Options options = gaugehost::parseOptions(argc, argv);
        if (options.help) {
            std::fputs(gaugehost::kUsage, stdout);
        } else if (options.printProfile) {
            std::fwrite(gaugehost::kBuiltinProfile.data(), 1, gaugehost::kBuiltinProfile.size(), stdout);
        } else {
            gaugehost::runDesk(options, stdout);
        }
        gaugehost::finishStandardOutput(stdout);
    } catch (const gaugehost::UsageError& e) {
        return fail(e.what(), 2);
    } catch (const std::bad_alloc&) {
        return fail("out of memory", 1);
    } catch (const std::exception& e) {
        return fail(e.what(), 1);
    }
    return 0;
}
