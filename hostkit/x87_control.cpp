/*
 * Reads and sets the x87 control word and exception flags on 32-bit x86. On other targets the same
 * functions do nothing, return 0 and offer a single setting, whose word 0 means no change.
 */
#include "hostkit/x87_control.h"

namespace oxr::hostkit {

// Bits 8 and 9 select the precision: 0, 2 and 3 in these three words. The low six bits mask the
// exceptions.
uint16_t precisionControlWord(int bits) {
    switch (bits) {
        case 24:
            return 0x007F;
        case 53:
            return 0x027F;
        case 64:
            return 0x037F;
        default:
            return 0;
    }
}

uint16_t applyHostFpu(const HostFpuSetting& setting) { return applyX87ControlWord(setting.x87ControlWord); }

#if defined(__i386__)

std::vector<HostFpuSetting> hostFpuSettings() {
    return {{"x87 24-bit", precisionControlWord(24)},
            {"x87 53-bit", precisionControlWord(53)},
            {"x87 64-bit", precisionControlWord(64)}};
}

uint16_t currentX87ControlWord() {
    uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

// Returns the word in force before, so a caller can restore it with a second call.
uint16_t applyX87ControlWord(uint16_t word) {
    const uint16_t before = currentX87ControlWord();
    if (word != 0) __asm__ volatile("fldcw %0" : : "m"(word));
    return before;
}

uint16_t currentX87ExceptionFlags() {
    uint16_t status = 0;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    // The low six bits are the exception flags; the rest of the status word is dropped.
    return status & 0x3F;
}

void clearX87ExceptionFlags() { __asm__ volatile("fnclex"); }

#else

std::vector<HostFpuSetting> hostFpuSettings() { return {{"sse", 0}}; }
uint16_t applyX87ControlWord(uint16_t) { return 0; }
uint16_t currentX87ControlWord() { return 0; }
uint16_t currentX87ExceptionFlags() { return 0; }
void clearX87ExceptionFlags() {}

#endif

}  // namespace oxr::hostkit
