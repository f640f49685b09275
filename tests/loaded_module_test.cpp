// The built module as a host sees it: loaded with dlopen and driven only
// through the two records it exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "support/recording_host.h"

namespace oxr::testing {
namespace {

// Checks the built shared object from outside: first the names it exports, listed by nm, then a
// whole flight through the Linkage and ImportTable records that the fixture looks up. The flight
// keeps a host's order: init, variables, query and install, initialize, then rounds of update,
// draw and click, and at the end kill and deinit. The records lie inside the loaded module, so
// their pointers hold only until TearDown closes it.
std::set<std::string> definedDynamicSymbols(const std::string& path) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        // The name is what follows the last space: "0000000000004010 D Linkage" gives "Linkage".
        // Without a space, npos + 1 is 0 and the whole line is kept.
        names.insert(text.substr(text.find_last_of(' ') + 1));
    }
    // popen succeeds even when the shell cannot find nm; that shows only here, in the exit status.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

TEST(ModuleFile, ExportsExactlyLinkageAndImportTable) {
    EXPECT_EQ(definedDynamicSymbols(OXR_MODULE_PATH), (std::set<std::string>{"ImportTable", "Linkage"}));
}

class LoadedModule : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves every function at load, so a missing one fails here with its name and
        // not at its first call.
        module = dlopen(OXR_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        linkage = static_cast<LinkageRecord*>(dlsym(module, "Linkage"));
        imports = static_cast<ImportList*>(dlsym(module, "ImportTable"));
        ASSERT_NE(linkage, nullptr);
        ASSERT_NE(imports, nullptr);
    }
    void TearDown() override {
        // TearDown runs even after a failed assertion in SetUp, when there may be no handle to
        // close.
        if (module != nullptr) dlclose(module);
    }
    void* module = nullptr;
    LinkageRecord* linkage = nullptr;
    ImportList* imports = nullptr;
};

TEST_F(LoadedModule, FliesAShortFlight) {
    ASSERT_EQ(linkage->moduleId, 19u);
    ASSERT_EQ(imports->entries[0].id, 15u);
    // Copies: the fields are packed, so no reference may bind to them.
    const HostServices* const services = imports->entries[0].address;
    GaugeDescriptorRecord* const gauge = linkage->gaugeTable[0];
    GaugeDescriptorRecord* const end = linkage->gaugeTable[1];
    // The import's address must still be null as the module was built, so this is read before the
    // host is given the records.
    ASSERT_EQ(services, nullptr);
    ASSERT_NE(gauge, nullptr);
    ASSERT_EQ(end, nullptr);
    const char* const name = gauge->name;
    EXPECT_STREQ(name, "OXR.Frugalyzer");

    RecordingHost host(linkage, imports);
    linkage->init();
    host.setVariable(267, 2);
    host.setVariable(137, 10.5);
    host.setVariable(172, 10.5);
    host.setVariable(61, 120);
    host.setVariable(32, 25);
    host.setVariable(304, 40);
    host.setVariable(305, 40);
    host.setVariable(303, 0);
    EXPECT_EQ(host.gauge().query(), RecordingHost::kQueryResult);
    EXPECT_EQ(host.install(9), RecordingHost::kRegisterClickResult);
    // Compared as an ordered list: an added, missing or swapped call fails.
    EXPECT_EQ(host.takeCalls(),
              (std::vector<std::string>{"queryElements(root)", "registerVariable(267)", "readVariable(267)",
                                        "registerVariable(172)", "registerVariable(304)", "registerVariable(305)",
                                        "registerVariable(303)", "registerVariable(32)", "installElements(root, 9)",
                                        "installClickArea(clicks, gauge, image+4)",
                                        "registerClickArea(clicks, gauge)"}));
    host.gauge().initialize();

    // The inputs account for the figures: 21.0 / 120 is 0.175, shown as 0.18, and (40 + 40) / 21.0
    // * 120 is about 457. The click closing each round brings up the next text.
    const char* expected[] = {"21.0 GPH", "0.18 GPM", "  457 NM", "$2.26 PM"};
    for (const char* text : expected) {
        host.update();
        EXPECT_EQ(host.readout(), text);
        EXPECT_EQ(host.lastTotalFlow(), 21.0);
        EXPECT_TRUE(host.guardIntact());
        host.gauge().generate(1);
        host.gauge().draw();
        ASSERT_TRUE(host.click(0x20000000u));
    }
    // Gallons per hour read the same at either speed, so the effect of this click on the speed
    // shows only after the reinstall below.
    ASSERT_TRUE(host.click(0x80000000u));
    host.update();
    EXPECT_EQ(host.readout(), "21.0 GPH");
    EXPECT_EQ(host.text().foregroundColor, 0xF54Bu);

    host.kill();
    host.takeCalls();
    host.install(9);
    host.click(0x20000000u);
    host.update();
    // 21.0 / 25 is 0.84, from variable 32; the 120 of variable 61 would give 0.18 again.
    EXPECT_EQ(host.readout(), "0.84 GPM");  // the alternate speed survived the kill
    host.kill();
    // deinit is code inside the module, so it must run before TearDown unloads it.
    linkage->deinit();
}

}  // namespace
}  // namespace oxr::testing
