// The x87 settings a test host runs a module under. Built into the Win32
// host too, where the control word is real: there each setting must take, and
// the word handed back must be the one in force before, so that restoring it
// restores the host's own.
#include "hostkit/x87_control.h"

#include <gtest/gtest.h>

namespace oxr::hostkit {
namespace {

TEST(X87Control, PrecisionsAndTheirControlWords) {
    struct Case {
        int bits;
        uint16_t word;
    };
    for (const Case& c : {Case{24, 0x007F}, Case{53, 0x027F}, Case{64, 0x037F}, Case{0, 0}, Case{32, 0}})
        EXPECT_EQ(precisionControlWord(c.bits), c.word) << c.bits;
}

TEST(X87Control, EachSettingTakesAndTheWordHandedBackRestoresTheOneBefore) {
    const uint16_t original = currentX87ControlWord();
    for (const HostFpuSetting& setting : hostFpuSettings()) {
        const uint16_t before = applyHostFpu(setting);
        EXPECT_EQ(before, original) << setting.name;
        EXPECT_EQ(currentX87ControlWord(), setting.x87ControlWord) << setting.name;
        EXPECT_EQ(applyX87ControlWord(before), setting.x87ControlWord) << setting.name;
        EXPECT_EQ(currentX87ControlWord(), original) << setting.name;
    }
#if defined(__i386__)
    // A word of 0 loads nothing; the host's own word is a real one.
    EXPECT_NE(original, 0);
    EXPECT_EQ(applyX87ControlWord(0), original);
    EXPECT_EQ(currentX87ControlWord(), original);
#endif
}

}  // namespace
}  // namespace oxr::hostkit
