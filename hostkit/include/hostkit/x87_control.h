// The floating-point settings a host process may run the gauge under. On
// 32-bit x86 the x87 control word is the host's: Windows starts programs at
// 53-bit precision, Direct3D drops it to 24-bit, MinGW-built programs raise it
// to 64-bit; every exception masked, rounding to nearest. Elsewhere doubles
// are SSE doubles, there is one setting, and these do nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace oxr::hostkit {

struct HostFpuSetting {
    const char* name;
    uint16_t x87ControlWord;  // 0 where there is no x87 setting to make
};

// The control word of a precision in bits (24, 53 or 64); 0 for any other.
uint16_t precisionControlWord(int bits);
// One setting per precision on x87 targets, else the one "sse" setting.
std::vector<HostFpuSetting> hostFpuSettings();
// Loads the setting's control word (none when it is 0); returns the one that
// was in force.
uint16_t applyHostFpu(const HostFpuSetting& setting);
uint16_t applyX87ControlWord(uint16_t word);
// The control word in force now (0 without x87 settings).
uint16_t currentX87ControlWord();
// The x87 exception flags raised and not cleared (0 without x87 settings).
uint16_t currentX87ExceptionFlags();
void clearX87ExceptionFlags();

}  // namespace oxr::hostkit
