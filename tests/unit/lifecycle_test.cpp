// The seven gauge callbacks: the service calls each makes, in order, and the
// results and words they pass through.
#include <gtest/gtest.h>

#include "gauge/face.h"
#include "gauge/gauge_state.h"
#include "unit/gauge_fixture.h"

namespace oxr::test {
namespace {

using Calls = std::vector<std::string>;
using hostkit::Service;
using hostkit::serviceResult;

// Appends the three calls that follow the variable registrations, so the result is one full
// install in order. Tests compare it whole: a missing, extra or swapped call fails.
Calls installCalls(const Calls& variables, uint32_t word) {
    Calls calls = variables;
    calls.push_back("installElements(root, " + std::to_string(word) + ")");
    calls.push_back("installClickArea(clicks, gauge, image+4)");
    calls.push_back("registerClickArea(clicks, gauge)");
    return calls;
}

// The engine count is a double, as the host holds it; expectedCount is the 32-bit integer that
// install must leave in engineCount.
struct InstallCase {
    double engineCount;
    int32_t expectedCount;
    Calls variables;
};

// Registered last whatever the engine count. It must stay defined above kInstallCases, whose
// initializer reads it through variables(); objects in one source file are constructed in order of
// definition.
const Calls kFixedTail = {"registerVariable(304)", "registerVariable(305)", "registerVariable(303)",
                          "registerVariable(32)"};

// The engine count is registered and read before the rest, because its value decides which engine
// variables follow.
Calls variables(std::initializer_list<const char*> engines) {
    Calls calls = {"registerVariable(267)", "readVariable(267)"};
    calls.insert(calls.end(), engines.begin(), engines.end());
    calls.insert(calls.end(), kFixedTail.begin(), kFixedTail.end());
    return calls;
}

// Each step above one engine adds a registration, up to four: 6 gives the same list as 4. Engine 1
// has none here, so 0, 1 and -2 share the shortest list. NaN and infinity count as 0, and
// 4294967298 is 2^32 + 2, whose low 32 bits are 2.
const InstallCase kInstallCases[] = {
    {0, 0, variables({})},
    {1, 1, variables({})},
    {-2, -2, variables({})},
    {std::numeric_limits<double>::quiet_NaN(), 0, variables({})},
    {std::numeric_limits<double>::infinity(), 0, variables({})},
    {2.9, 2, variables({"registerVariable(172)"})},
    {3, 3, variables({"registerVariable(172)", "registerVariable(207)"})},
    {4, 4, variables({"registerVariable(172)", "registerVariable(207)", "registerVariable(242)"})},
    {6, 6, variables({"registerVariable(172)", "registerVariable(207)", "registerVariable(242)"})},
    {4294967298.0, 2, variables({"registerVariable(172)"})},  // wraps to 2
};

TEST_F(GaugeTest, InstallRegistersTheVariablesForTheEngineCount) {
    for (const InstallCase& c : kInstallCases) {
        host->setVariable(kTokenEngineCount, c.engineCount);
        // Install hands back the result of its last service call, the click area's registration.
        EXPECT_EQ(host->install(77), serviceResult(Service::registerClickArea));
        EXPECT_EQ(engineCount, c.expectedCount);
        EXPECT_EQ(host->takeCalls(), installCalls(c.variables, 77)) << "engine count " << c.engineCount;
        host->kill();
        // Discards the calls that kill made, so the next row's comparison starts from an empty
        // record.
        host->takeCalls();
    }
}

TEST_F(GaugeTest, EachCallbackMakesItsServiceCallAndReturnsItsResult) {
    GaugeDescriptorRecord& gauge = host->gauge();
    installWithEngines(1);
    EXPECT_EQ(gauge.query(), serviceResult(Service::queryElements));
    EXPECT_EQ(gauge.initialize(), serviceResult(Service::initializeElements));
    EXPECT_EQ(gauge.update(), serviceResult(Service::updateElements));
    // The word has its top bit set, so it shows as 3735928559 in the record only if it stays
    // unsigned on the way.
    EXPECT_EQ(gauge.generate(0xDEADBEEFu), serviceResult(Service::generateElements));
    EXPECT_EQ(gauge.draw(), serviceResult(Service::drawElements));
    // Kill makes two calls, the click area first and the elements second, and returns the second
    // one's result.
    EXPECT_EQ(gauge.kill(), serviceResult(Service::killElements));
    EXPECT_EQ(host->takeCalls(), (Calls{"queryElements(root)", "initializeElements(root)", "updateElements(root)",
                                        "generateElements(root, 3735928559)", "drawElements(root)",
                                        "unregisterClickArea(clicks, gauge)", "killElements(root)"}));
}

TEST_F(GaugeTest, InstallPassesTheImageRecordJustWrittenPlusFour) {
    host->setVariable(kTokenEngineCount, 1);
    host->install(0xFFFFFFFFu);
    const Calls calls = host->takeCalls();
    // Stops the test on a short record: size() is unsigned, so subtracting 3 from less would wrap
    // to a huge index.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], "installElements(root, 4294967295)");
    EXPECT_EQ(calls[calls.size() - 2], "installClickArea(clicks, gauge, image+4)");
    void* const loaded = BezelImage.loadedImage;  // a copy: the field is packed
    EXPECT_EQ(loaded, host->imageRecord());
}

// Two left clicks lead to Range and one right click to the alternate speed and its colour. Neither
// kill nor install resets them, while the engine count is read afresh.
TEST_F(GaugeTest, KillAndANewInstallKeepModeSourceAndColour) {
    installWithEngines(2);
    host->click(LeftClick);
    host->click(LeftClick);
    host->click(RightClick);
    host->kill();
    host->setVariable(kTokenEngineCount, 3);
    host->takeCalls();
    host->install(5);
    EXPECT_EQ(host->takeCalls(), installCalls(variables({"registerVariable(172)", "registerVariable(207)"}), 5));
    EXPECT_EQ(engineCount, 3);
    EXPECT_EQ(displayMode, Range);
    EXPECT_EQ(speedSource, AlternateSpeed);
    EXPECT_EQ(ReadoutText.foregroundColor, kAlternateSpeedColor);
}

// Had update read the count again, engine 2's 5.0 would join the total, giving 6.0, and a
// readVariable(172) call would appear.
TEST_F(GaugeTest, EngineCountIsReadOnlyAtInstall) {
    installWithEngines(1);
    host->setVariable(kTokenEngineCount, 4);
    host->setVariable(kTokenEngine2Flow, 5.0);
    host->setVariable(kTokenEngine1Flow, 1.0);
    host->update();
    EXPECT_EQ(host->lastTotalFlow(), 1.0);
    EXPECT_EQ(host->takeCalls(), (Calls{"updateElements(root)"}));
}

}  // namespace
}  // namespace oxr::test
