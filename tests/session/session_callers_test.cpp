// The shipped module under the session host: every committed session of the
// fuzz corpus and a run of generated ones, each on a fresh load of the Linux
// module, and no service call the kit finds amiss at any step, a call from a
// routine its tag does not allow among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hostkit/module_file.h"
#include "session/session_generator.h"
#include "session/session_runner.h"

namespace oxr::test {
namespace {

using hostkit::Misbehaviour;
using hostkit::ServiceCall;

constexpr int kGeneratedSessions = 40;
constexpr int kGeneratedSteps = 300;

// Each call's misbehaviour, a line each: "session S step N: LINE".
std::vector<std::string> playAndListMisbehaviour(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::vector<std::string> found;
    const hostkit::ModuleFile module(OXR_MODULE_PATH);
    if (!module.ok()) return {module.error()};
    SessionHost host(&module.linkage(), &module.imports());
    SessionRunner runner(host);
    SessionReader reader(bytes.data(), bytes.size());
    int stepNumber = 0;
    for (bool first = true; first || !reader.done(); first = false, ++stepNumber) {
        runner.apply(first ? reader.first() : reader.next());
        for (int i = 0; i < host.callCount(); ++i) {
            const ServiceCall& call = host.calls()[i];
            for (int kind = Misbehaviour::ForeignDescriptor; kind <= Misbehaviour::WrongCallback; ++kind)
                if ((call.misbehaviours & (1u << kind)) != 0)
                    found.push_back("session " + name + " step " + std::to_string(stepNumber) + ": " +
                                    describe(seenIn(call, static_cast<Misbehaviour::Kind>(kind))));
        }
    }
    if (runner.installed()) host.kill();
    return found;
}

TEST(SessionCallers, TheShippedModuleCallsEveryServiceOnlyAsAPanelExpectsInEveryFuzzedSession) {
    int sessions = 0;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(OXR_FUZZ_CORPUS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        for (std::string& line : playAndListMisbehaviour(entry.path().filename().string(), bytes))
            found.push_back(std::move(line));
        ++sessions;
    }
    for (int seed = 1; seed <= kGeneratedSessions; ++seed) {
        for (std::string& line : playAndListMisbehaviour("seed " + std::to_string(seed),
                                                         generateSession(static_cast<uint64_t>(seed), kGeneratedSteps)))
            found.push_back(std::move(line));
        ++sessions;
    }
    EXPECT_GT(sessions, kGeneratedSessions) << "the corpus was read";
    std::string first;
    for (size_t i = 0; i < found.size() && i < 5; ++i) first += "\n  " + found[i];
    EXPECT_TRUE(found.empty()) << found.size() << " calls amiss, the first:" << first;
}

}  // namespace
}  // namespace oxr::test
