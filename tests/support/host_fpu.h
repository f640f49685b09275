// The floating-point settings a host process may run the gauge under. On
// 32-bit x86 the x87 control word is the host's: Windows starts programs at
// 53-bit precision, Direct3D drops it to 24-bit, MinGW-built programs raise it
// to 64-bit. Elsewhere doubles are SSE doubles and there is one setting.
#pragma once

#include <cstdint>
#include <vector>

namespace oxr::testing {

struct HostFpuSetting {
    const char* name;
    uint16_t x87ControlWord;  // 0 where there is no x87 setting to make
};

std::vector<HostFpuSetting> hostFpuSettings();
// Loads the setting's control word; returns the one that was in force.
uint16_t applyHostFpu(const HostFpuSetting& setting);
// The control word in force now (0 without x87 settings).
uint16_t currentX87ControlWord();
// The x87 exception flags raised and not cleared (0 without x87 settings).
uint16_t currentX87ExceptionFlags();
void clearX87ExceptionFlags();

}  // namespace oxr::testing
