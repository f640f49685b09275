// HostServices: the host's panel service table as the gauge sees it.
//
// The host writes the table's address into the exported ImportTable before it
// calls any gauge routine; the gauge reads it from there at every call. The
// table is an array of routine addresses known by byte position on the 32-bit
// host; with 8-byte addresses the entry at 32-bit byte B is entry B / 4. The
// gauge uses twelve entries and looks at no result except queryElements's,
// which it passes on. Every word is 32 bits; records go by address.
#pragma once

#include <cstdint>

#include "host/call_convention.h"
#include "host/record_layout.h"

namespace oxr {

struct ElementHeader;
struct ClickAreaRecord;
struct GaugeDescriptorRecord;
struct HostVariable;

using ElementService = uint32_t(OXR_CALL*)(ElementHeader* root);
// installElements and generateElements also take the callback's own word,
// passed through unchanged.
using ElementWordService = uint32_t(OXR_CALL*)(ElementHeader* root, uint32_t word);
using ClickAreaService = uint32_t(OXR_CALL*)(ClickAreaRecord* list, GaugeDescriptorRecord* gauge);
// The third argument is 4 bytes into the host's record of the loaded image.
using InstallClickAreaService = uint32_t(OXR_CALL*)(ClickAreaRecord* list, GaugeDescriptorRecord* gauge,
                                                    void* imageRecordPlus4);
using VariableService = uint32_t(OXR_CALL*)(HostVariable* variable);

#pragma pack(push, 4)

struct HostServices {
    const void* unused00To5c[24];              // the host's other services
    ElementService queryElements;              // 0x60: result becomes gaugeQuery's
    ElementWordService installElements;        // 0x64: loads the bitmap, sets loadedImage
    ElementService initializeElements;         // 0x68
    ElementService updateElements;             // 0x6c: refreshes sources, calls updateCallback
    ElementWordService generateElements;       // 0x70
    ElementService drawElements;               // 0x74
    const void* unused78;                      // 0x78
    ElementService killElements;               // 0x7c
    InstallClickAreaService installClickArea;  // 0x80
    ClickAreaService registerClickArea;        // 0x84
    ClickAreaService unregisterClickArea;      // 0x88
    const void* unused8cTo94[3];               // 0x8c to 0x94
    VariableService registerVariable;          // 0x98: makes the record known
    const void* unused9c;                      // 0x9c
    VariableService readVariable;              // 0xa0: writes the current value into the record
};
OXR_ASSERT_FIELD(HostServices, unused00To5c, 0x00, 0x000);
OXR_ASSERT_FIELD(HostServices, queryElements, 0x60, 0x0c0);
OXR_ASSERT_FIELD(HostServices, installElements, 0x64, 0x0c8);
OXR_ASSERT_FIELD(HostServices, initializeElements, 0x68, 0x0d0);
OXR_ASSERT_FIELD(HostServices, updateElements, 0x6c, 0x0d8);
OXR_ASSERT_FIELD(HostServices, generateElements, 0x70, 0x0e0);
OXR_ASSERT_FIELD(HostServices, drawElements, 0x74, 0x0e8);
OXR_ASSERT_FIELD(HostServices, unused78, 0x78, 0x0f0);
OXR_ASSERT_FIELD(HostServices, killElements, 0x7c, 0x0f8);
OXR_ASSERT_FIELD(HostServices, installClickArea, 0x80, 0x100);
OXR_ASSERT_FIELD(HostServices, registerClickArea, 0x84, 0x108);
OXR_ASSERT_FIELD(HostServices, unregisterClickArea, 0x88, 0x110);
OXR_ASSERT_FIELD(HostServices, unused8cTo94, 0x8c, 0x118);
OXR_ASSERT_FIELD(HostServices, registerVariable, 0x98, 0x130);
OXR_ASSERT_FIELD(HostServices, unused9c, 0x9c, 0x138);
OXR_ASSERT_FIELD(HostServices, readVariable, 0xa0, 0x140);
OXR_ASSERT_SIZE(HostServices, 0xa4, 0x148);

#pragma pack(pop)

}  // namespace oxr
