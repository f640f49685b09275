/*
 * Reads and sets the x87 control word and reads and clears the exception flags through inline
 * assembly on 32-bit x86; elsewhere there is one setting and every word reads 0. To undo
 * applyHostFpu, load the word it returned through a second setting.
 */
#include "support/host_fpu.h"

namespace oxr::testing {

#if defined(__i386__)

std::vector<HostFpuSetting> hostFpuSettings() {
    // Every exception masked and rounding to nearest; precision 24, 53, 64 bits.
    return {{"x87 24-bit", 0x007F}, {"x87 53-bit", 0x027F}, {"x87 64-bit", 0x037F}};
}

uint16_t currentX87ControlWord() {
    uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

uint16_t applyHostFpu(const HostFpuSetting& setting) {
    const uint16_t before = currentX87ControlWord();
    __asm__ volatile("fldcw %0" : : "m"(setting.x87ControlWord));
    return before;
}

// The mask 0x3F keeps the six exception bits and drops the stack fault, condition codes and stack
// top above them.
uint16_t currentX87ExceptionFlags() {
    uint16_t status = 0;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    return status & 0x3F;
}

void clearX87ExceptionFlags() { __asm__ volatile("fnclex"); }

#else

std::vector<HostFpuSetting> hostFpuSettings() { return {{"sse", 0}}; }
uint16_t applyHostFpu(const HostFpuSetting&) { return 0; }
uint16_t currentX87ControlWord() { return 0; }
uint16_t currentX87ExceptionFlags() { return 0; }
void clearX87ExceptionFlags() {}

#endif

}  // namespace oxr::testing
