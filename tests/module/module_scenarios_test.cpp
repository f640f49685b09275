// The built module as the simulator meets it: loaded from its file, found by
// its two exports, and driven only through the records they lead to. The
// same scenarios run against the Linux module and, under Wine, against the
// Windows one (there under each x87 setting a host may leave).
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/module_file.h"
#include "hostkit/x87_control.h"
#include "support/gauge_calls.h"
#include "support/readout_cases.h"
#include "support/record_tables.h"
#include "support/recording_host.h"

namespace oxr::test {
namespace {

using Calls = std::vector<std::string>;
using hostkit::applyHostFpu;
using hostkit::clearX87ExceptionFlags;
using hostkit::currentX87ControlWord;
using hostkit::HostFpuSetting;
using hostkit::hostFpuSettings;
using hostkit::Service;
using hostkit::serviceResult;

// Event bits for RecordingHost::click: the first steps the mode, the second switches the speed
// source.
constexpr uint32_t kLeft = 0x20000000u;
constexpr uint32_t kRight = 0x80000000u;

// Loads the module for each test and brackets it with init and deinit, as a host would. Tests set
// host variables, drive the callbacks through host, and compare the calls, readouts and records. A
// test that updates the gauge must first call installTwin or install it itself.
class ModuleScenario : public ::testing::Test {
protected:
    void SetUp() override {
        module = std::make_unique<hostkit::ModuleFile>(OXR_MODULE_PATH);
        ASSERT_EQ(module->error(), "");
        // The host works on the module's own records, so it can only be built once the file has
        // loaded.
        host = std::make_unique<RecordingHost>(&module->linkage(), &module->imports());
        callModule(module->linkage().init);
    }
    void TearDown() override {
        // When the load fails, SetUp stops before host exists, and there is no deinit to call.
        if (host == nullptr) return;
        callModule(module->linkage().deinit);
        // The host goes first, because it was built on pointers into the module's memory.
        host.reset();
        module.reset();
        EXPECT_EQ(callingConventionViolations(), 0);
    }

    // A twin on the given flight, installed, in the given mode and source,
    // reached by clicks as a pilot reaches them.
    void fly(const Flight& f) {
        // 137 and 61 are the tokens in the text element's own source variables; the rest belong to
        // variable records the gauge registers and reads through host services.
        host->setVariable(137, f.engine1);
        host->setVariable(172, f.engine2);
        host->setVariable(61, f.speed);
        host->setVariable(304, f.fuel304);
        host->setVariable(305, f.fuel305);
        host->setVariable(303, f.fuel303);
    }
    void select(int32_t newMode, int32_t newSource) {
        // A click only steps forward, with 3 wrapping to 0, so going from 3 to 1 takes two clicks.
        // The loop relies on the fixture's own mode, which a direct click in a test does not
        // update.
        while (mode != newMode) {
            ASSERT_TRUE(host->click(kLeft));
            mode = (mode + 1) % 4;
        }
        if (source != newSource) {
            ASSERT_TRUE(host->click(kRight));
            source = newSource;
        }
    }
    void installTwin() {
        // Set before install, which reads the count to decide which engines to register.
        host->setVariable(267, 2);
        host->install(0);
        host->initialize();
        host->takeCalls();
    }

    std::unique_ptr<hostkit::ModuleFile> module;
    std::unique_ptr<RecordingHost> host;
    int32_t mode = 0, source = 0;  // as loaded
};

TEST_F(ModuleScenario, ExportsTheRecordsAndNoRoutine) {
    const LinkageRecord& linkage = module->linkage();
    GaugeDescriptorRecord* const gauge = linkage.gaugeTable[0];
    ASSERT_NE(gauge, nullptr);
    const char* const name = gauge->name;
    EXPECT_STREQ(name, "OXR.Frugalyzer");
    for (const char* routine : {"moduleInit", "moduleDeinit", "gaugeInstall", "updateReadout", "onGaugeClick",
                                "wsprintfA", "DllMain", "moduleEntry"}) {
        EXPECT_FALSE(module->exports(routine)) << routine;
    }
}

TEST_F(ModuleScenario, RecordsHoldTheirWordsAtTheirPositions) {
    // Addresses are the module's own; their places, and every word and zero
    // around them, are what is checked.
    const LinkageRecord& linkage = module->linkage();
    GaugeDescriptorRecord& gauge = host->gauge();
    ImageElement& bezel = host->bezel();
    TextElement& text = host->text();
    linkageTable(reinterpret_cast<const void*>(linkage.init), reinterpret_cast<const void*>(linkage.deinit), &gauge)
        .matches(linkage, "Linkage");
    ImportList imports;
    // Works on a copy: clearing the address in the live table would cut the gauge off from the
    // host's services.
    std::memcpy(&imports, &module->imports(), sizeof imports);
    imports.entries[0].address = nullptr;  // the host's own table is there now
    importTableAsLoaded().matches(imports, "ImportTable");
    // The order must follow the descriptor's fields, since descriptorTable gets the addresses by
    // position.
    const void* const callbacks[7] = {
        reinterpret_cast<const void*>(gauge.query),      reinterpret_cast<const void*>(gauge.install),
        reinterpret_cast<const void*>(gauge.initialize), reinterpret_cast<const void*>(gauge.update),
        reinterpret_cast<const void*>(gauge.generate),   reinterpret_cast<const void*>(gauge.draw),
        reinterpret_cast<const void*>(gauge.kill)};
    descriptorTable(gauge.name, gauge.elementList, callbacks).matches(gauge, "GaugeDescriptor");
    bezelImageTable(&gauge, bezel.header.nextElements).matches(bezel, "BezelImage");
    readoutTextTable(&gauge, text.header.failureRules, reinterpret_cast<const void*>(text.updateCallback))
        .matches(text, "ReadoutText");
    // The bare pointer carries no length; the array type gives matches the 24 bytes to compare.
    failureRulesTable().matches(*reinterpret_cast<const uint8_t(*)[24]>(text.header.failureRules), "failure rules");
    // The tree: the element list, then the bezel's list of the text, each ended by null.
    ElementHeader* const* list = gauge.elementList;
    EXPECT_EQ(list[0], &bezel.header);
    EXPECT_EQ(list[1], nullptr);
    ElementHeader* const* next = bezel.header.nextElements;
    EXPECT_EQ(next[0], &text.header);
    EXPECT_EQ(next[1], nullptr);
    ElementHeader* const* textNext = text.header.nextElements;
    EXPECT_EQ(textNext, nullptr);
}

TEST_F(ModuleScenario, ClickAreaListAtItsPositions) {
    installTwin();
    // The list is the first argument of the click-area services; the host
    // learnt it at install.
    const ClickAreaRecord* const list = host->clickList();
    ASSERT_NE(list, nullptr);
    // The handler address comes from entry 1, the one entry that has a handler; the cast gives
    // matches the size of all four entries, the ending one included.
    clickAreaListTable(reinterpret_cast<const void*>(list[1].clickHandler))
        .matches(*reinterpret_cast<const ClickAreaRecord(*)[4]>(list), "ClickAreaList");
}

struct InstallCase {
    double engineCount;
    Calls engineRegistrations;
};

// One registration is expected for each engine from the second to the fourth that the truncated
// count reaches: 2.9 counts as 2 and stops at 172, and 6 adds nothing beyond 4. Negative and
// not-a-number counts add none. The first engine does not appear, as its flow comes from the text
// element's source variable.
const InstallCase kInstallCases[] = {
    {0, {}},
    {1, {}},
    {-5, {}},
    {kNaN, {}},
    {-kInf, {}},
    {2.9, {"registerVariable(172)"}},
    {3, {"registerVariable(172)", "registerVariable(207)"}},
    {4, {"registerVariable(172)", "registerVariable(207)", "registerVariable(242)"}},
    {6, {"registerVariable(172)", "registerVariable(207)", "registerVariable(242)"}},
};

TEST_F(ModuleScenario, InstallAndKillMakeTheirServiceCallsInOrder) {
    for (const InstallCase& c : kInstallCases) {
        for (const HostFpuSetting& fpu : hostFpuSettings()) {
            host->setVariable(267, c.engineCount);
            // applyHostFpu returns the previous control word, which is put back below once the
            // gauge's effect on the setting has been read.
            const uint16_t before = applyHostFpu(fpu);
            EXPECT_EQ(host->install(1234), serviceResult(Service::registerClickArea));
            EXPECT_EQ(currentX87ControlWord(), fpu.x87ControlWord);
            applyHostFpu({"", before});
            // install must read the engine count before anything else; the fuel, speed, element
            // and click-area calls then follow in one order whatever the count.
            Calls expected = {"registerVariable(267)", "readVariable(267)"};
            expected.insert(expected.end(), c.engineRegistrations.begin(), c.engineRegistrations.end());
            for (const char* call : {"registerVariable(304)", "registerVariable(305)", "registerVariable(303)",
                                     "registerVariable(32)", "installElements(root, 1234)",
                                     "installClickArea(clicks, gauge, image+4)", "registerClickArea(clicks, gauge)"}) {
                expected.push_back(call);
            }
            EXPECT_EQ(host->takeCalls(), expected) << "engine count " << c.engineCount << ", " << fpu.name;
            EXPECT_EQ(host->kill(), serviceResult(Service::killElements));
            // kill undoes install in reverse, click area before elements, and leaves the gauge
            // ready for the next install in the loop.
            EXPECT_EQ(host->takeCalls(), (Calls{"unregisterClickArea(clicks, gauge)", "killElements(root)"}));
        }
    }
}

TEST_F(ModuleScenario, CallbacksPassTheirWordsAndResultsThrough) {
    installTwin();
    // Each callback must hand back the result of the service it forwards to.
    EXPECT_EQ(host->query(), serviceResult(Service::queryElements));
    EXPECT_EQ(host->initialize(), serviceResult(Service::initializeElements));
    EXPECT_EQ(host->update(), serviceResult(Service::updateElements));
    EXPECT_EQ(host->generate(0xFFFFFFFFu), serviceResult(Service::generateElements));
    EXPECT_EQ(host->draw(), serviceResult(Service::drawElements));
    // updateElements comes before the read of 172, the second engine's flow. No fuel is read
    // because the gauge is in mode 0.
    EXPECT_EQ(host->takeCalls(),
              (Calls{"queryElements(root)", "initializeElements(root)", "updateElements(root)", "readVariable(172)",
                     "generateElements(root, 4294967295)", "drawElements(root)"}));
}

TEST_F(ModuleScenario, ReadoutsOfEveryModeUnderEveryHostSetting) {
    installTwin();
    for (const ReadoutCase& c : kReadoutCases) {
        select(c.mode, 0);
        fly(c.flight);
        // Summed before any host setting is applied, so it does not depend on the precision under
        // test.
        const double expectedFlow = c.flight.engine1 + c.flight.engine2;
        for (const HostFpuSetting& fpu : hostFpuSettings()) {
            x87FlagsChangedByGauge();
            const uint16_t before = applyHostFpu(fpu);
            host->update();
            // Both readings come before the restore, which would overwrite the control word the
            // gauge left behind.
            const uint16_t after = currentX87ControlWord();
            const uint16_t flags = x87FlagsChangedByGauge();
            applyHostFpu({"", before});
            EXPECT_EQ(after, fpu.x87ControlWord) << fpu.name;
            EXPECT_EQ(flags, 0) << "the gauge's exception flags leaked, " << fpu.name;
            EXPECT_EQ(host->readout(), c.expected)
                << fpu.name << ", mode " << c.mode << ", flow " << c.flight.engine1 << ", speed " << c.flight.speed;
            EXPECT_TRUE(host->guardIntact());
            const double flow = host->lastTotalFlow();
            // False for not-a-number, whose payload has a test of its own. Elsewhere the bits are
            // compared, which also tells -0.0 from 0.0.
            if (expectedFlow == expectedFlow) {
                EXPECT_EQ(std::bit_cast<uint64_t>(flow), std::bit_cast<uint64_t>(expectedFlow)) << fpu.name;
            }
        }
    }
}

TEST_F(ModuleScenario, ClicksSwitchModeAndSpeedAndSurviveAKill) {
    installTwin();
    fly(kTwin);
    // Variable 32 is the second speed source; 25 is the lowest speed that still gives a per-mile
    // figure.
    host->setVariable(32, 25.0);
    // The fifth text repeats the first, showing that mode 3 wraps to 0. Each round ends with a
    // click, so after five rounds the gauge stands in mode 1.
    const char* modes[] = {"21.0 GPH", "0.18 GPM", "  457 NM", "$2.26 PM", "21.0 GPH"};
    for (const char* expected : modes) {
        host->update();
        EXPECT_EQ(host->readout(), expected);
        host->draw();  // the host draws the text and marks it as on screen
        EXPECT_EQ(host->text().header.imageFlags, 6u | 0x80000000u);
        ASSERT_TRUE(host->click(kLeft));
        EXPECT_EQ(host->text().header.imageFlags, 6u);
    }
    EXPECT_FALSE(host->click(0x1u));  // an event not in the mask
    ASSERT_TRUE(host->click(kRight));
    EXPECT_EQ(host->text().foregroundColor, 0xF54Bu);
    host->update();
    EXPECT_EQ(host->readout(), "0.84 GPM");
    host->kill();
    // Fewer engines at the next install must drop the second flow from the sum: 0.84, which was
    // 21.0 / 25, falls to 0.42.
    host->setVariable(267, 1);
    host->install(0);
    host->update();
    EXPECT_EQ(host->readout(), "0.42 GPM");  // one engine now, the mode and speed kept
    EXPECT_EQ(host->text().foregroundColor, 0xF54Bu);
    ASSERT_TRUE(host->click(kRight));
    EXPECT_EQ(host->text().foregroundColor, 255u);
}

TEST_F(ModuleScenario, NotANumberFlowsComeBackAlikeOnEveryTarget) {
    // IEEE leaves open which payload a sum of two not-a-numbers keeps; the
    // gauge keeps the first's, quiet, and quietens one passed straight through.
    constexpr uint64_t kQuietA = 0x7FF8000000000A0Aull, kQuietB = 0xFFF80000000B0B0Bull;
    constexpr uint64_t kSignallingA = 0x7FF0000000000A0Aull;
    struct Case {
        double engines;
        uint64_t engine1, engine2, expected;
    };
    const Case cases[] = {
        {2, kQuietA, kQuietB, kQuietA},
        {2, kQuietB, kQuietA, kQuietB},
        {2, kSignallingA, kQuietB, kQuietA},
        {2, 0x3FF0000000000000ull, kSignallingA, kQuietA},  // 1.0 + a signalling one
        {1, kSignallingA, 0, kQuietA},
        {1, 0x8000000000000000ull, 0, 0x8000000000000000ull},  // -0.0 unchanged
    };
    // Each case installs anew because the engine count is read there. In the last case -0.0 must
    // survive; adding even a zero second flow would turn it into 0.0.
    for (const Case& c : cases) {
        host->setVariable(267, c.engines);
        host->install(0);
        host->setVariable(137, std::bit_cast<double>(c.engine1));
        host->setVariable(172, std::bit_cast<double>(c.engine2));
        for (const HostFpuSetting& fpu : hostFpuSettings()) {
            const uint16_t before = applyHostFpu(fpu);
            host->update();
            applyHostFpu({"", before});
            EXPECT_EQ(std::bit_cast<uint64_t>(host->lastTotalFlow()), c.expected)
                << std::hex << c.engine1 << " + " << c.engine2 << ", " << fpu.name;
        }
        host->kill();
    }
}

TEST_F(ModuleScenario, UnmaskedHostExceptionsNeverFire) {
    installTwin();
    // Every exception unmasked: a host that would trap on 0/0, overflow or
    // an invalid conversion. The gauge's arithmetic must not trap or leak.
    const HostFpuSetting strict{"x87 unmasked", 0x0240};
    // In Range the first row divides 0 by 0 and the third overflows when speed multiplies fuel.
    // The second adds opposite infinities, and the fourth is finite but far too large to convert
    // to an integer.
    const Flight nasty[] = {{0, 0, 120, 0, 0, 0},
                            {kInf, -kInf, 1e-300, 1e300, 1e300, 0},
                            {kNaN, 1e308, 1e308, 1e308, 1e308, 1e308},
                            {1e300, 1e300, 25, 0, 0, 0}};
    for (int32_t m = 0; m < 4; ++m) {
        select(m, 0);
        for (const Flight& f : nasty) {
            fly(f);
            if (hostFpuSettings().size() > 1) {
                // Old flags are cleared first: a flag still set when its exception is unmasked
                // would trap at the next x87 instruction that checks for it.
                clearX87ExceptionFlags();
                x87FlagsChangedByGauge();
                const uint16_t before = applyHostFpu(strict);
                host->update();
                const uint16_t flags = x87FlagsChangedByGauge();
                applyHostFpu({"", before});
                EXPECT_EQ(flags, 0);
            } else {
                host->update();
            }
            EXPECT_LE(host->readout().size(), 8u);
        }
    }
}

}  // namespace
}  // namespace oxr::test
