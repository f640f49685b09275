// The trace driver of the differential run: plays sessions on a gauge
// module loaded from its file and writes what the host saw, one line per step
// (step_trace.h). Built for Linux and, from the same source, for 32-bit
// Windows, where it runs under Wine with the x87 at the precision asked for,
// loaded before every step. Each session starts from a fresh load. The
// sessions are generated from seeds, or read from files (a fuzz corpus).
//   session_trace MODULE PRECISION_BITS TRACE_FILE seeds FIRST_SEED SESSIONS STEPS
//   session_trace MODULE PRECISION_BITS TRACE_FILE files SESSION_FILE...
// Prints "sessions N updates M" on success. Exits 1 if the module or a file
// does not load, 3 if the gauge left the x87 control word changed after a step.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "differential/step_trace.h"
#include "hostkit/module_file.h"
#include "hostkit/x87_control.h"
#include "session/session_generator.h"

namespace {

struct Totals {
    long sessions = 0;
    long updates = 0;
    long controlWordChanges = 0;
};

bool readFile(const char* path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

// Plays one session on a fresh load of the module; appends its trace to out.
bool playSession(const char* modulePath, uint16_t controlWord, const std::string& name,
                 const std::vector<uint8_t>& bytes, std::string& out, Totals& totals) {
    const oxr::hostkit::ModuleFile module(modulePath);
    if (!module.ok()) {
        std::fprintf(stderr, "%s\n", module.error().c_str());
        return false;
    }
    out += "session " + name + "\n";
    {
        oxr::test::SessionHost host(&module.linkage(), &module.imports());
        oxr::test::SessionRunner runner(host);
        oxr::test::SessionReader reader(bytes.data(), bytes.size());
        for (bool first = true; first || !reader.done(); first = false) {
            const oxr::test::Step step = first ? reader.first() : reader.next();
            oxr::hostkit::applyX87ControlWord(controlWord);
            const oxr::test::StepResult result = runner.apply(step);
            if (oxr::hostkit::currentX87ControlWord() != controlWord) {
                ++totals.controlWordChanges;
                oxr::hostkit::applyX87ControlWord(controlWord);
            }
            if (result.outcome == oxr::test::Outcome::Updated) ++totals.updates;
            oxr::test::appendStepTrace(out, host, step, result);
        }
        if (runner.installed()) host.kill();
    }
    ++totals.sessions;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool seeds = argc == 8 && std::strcmp(argv[4], "seeds") == 0;
    const bool files = argc >= 6 && std::strcmp(argv[4], "files") == 0;
    if (!seeds && !files) {
        std::fprintf(stderr,
                     "usage: %s MODULE PRECISION_BITS TRACE_FILE seeds FIRST_SEED SESSIONS STEPS\n"
                     "       %s MODULE PRECISION_BITS TRACE_FILE files SESSION_FILE...\n",
                     argv[0], argv[0]);
        return 2;
    }
    const char* modulePath = argv[1];
    const uint16_t controlWord =
        oxr::hostkit::precisionControlWord(static_cast<int>(std::strtol(argv[2], nullptr, 10)));
    FILE* trace = std::fopen(argv[3], "wb");
    if (trace == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    Totals totals;
    std::string out;
    bool ok = true;
    if (seeds) {
        const uint64_t firstSeed = std::strtoull(argv[5], nullptr, 10);
        const long sessions = std::strtol(argv[6], nullptr, 10);
        const int steps = static_cast<int>(std::strtol(argv[7], nullptr, 10));
        for (long s = 0; ok && s < sessions; ++s) {
            const uint64_t seed = firstSeed + static_cast<uint64_t>(s);
            out.clear();
            ok = playSession(modulePath, controlWord, std::to_string(seed), oxr::test::generateSession(seed, steps),
                             out, totals);
            std::fwrite(out.data(), 1, out.size(), trace);
        }
    } else {
        for (int i = 5; ok && i < argc; ++i) {
            std::vector<uint8_t> bytes;
            if (!readFile(argv[i], bytes)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                ok = false;
                break;
            }
            const char* slash = std::strrchr(argv[i], '/');
            out.clear();
            ok = playSession(modulePath, controlWord, slash != nullptr ? slash + 1 : argv[i], bytes, out, totals);
            std::fwrite(out.data(), 1, out.size(), trace);
        }
    }
    std::fclose(trace);
    if (!ok) return 1;
    if (totals.controlWordChanges != 0) {
        std::fprintf(stderr, "the x87 control word was changed by %ld steps\n", totals.controlWordChanges);
        return 3;
    }
    std::printf("sessions %ld updates %ld\n", totals.sessions, totals.updates);
    return 0;
}
