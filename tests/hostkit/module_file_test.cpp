// Loading a module through the host kit: what it says when it cannot, and
// the x87 settings a test host runs a module under.
#include "hostkit/module_file.h"

#include <gtest/gtest.h>

#include <string>

#include "hostkit/x87_control.h"

namespace oxr::hostkit {
namespace {

TEST(ModuleFile, AMissingFileIsNamedWithTheReason) {
    // A name inside the test's own temporary folder that nothing creates.
    const std::string path = ::testing::TempDir() + "hostkit-no-such-module.so";
    const ModuleFile module(path);
    EXPECT_FALSE(module.ok());
    EXPECT_EQ(module.error(), "cannot load module " + path + ": No such file or directory");
    EXPECT_FALSE(module.exports("Linkage"));
}

TEST(X87Control, PrecisionsAndTheirControlWords) {
    struct Case {
        int bits;
        uint16_t word;
    };
    for (const Case& c : {Case{24, 0x007F}, Case{53, 0x027F}, Case{64, 0x037F}, Case{0, 0}, Case{32, 0}})
        EXPECT_EQ(precisionControlWord(c.bits), c.word) << c.bits;
    for (const HostFpuSetting& setting : hostFpuSettings()) {
        const uint16_t before = applyHostFpu(setting);
        EXPECT_EQ(currentX87ControlWord(), setting.x87ControlWord) << setting.name;
        applyX87ControlWord(before);
    }
}

}  // namespace
}  // namespace oxr::hostkit
