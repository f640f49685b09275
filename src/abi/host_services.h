// HostServices: the host's panel service table as the gauge sees it.
//
// The host writes the table's address into the exported ImportTable before it
// calls any gauge routine; the gauge reads it from there at every call and
// never tests it. The table is an array of routine addresses known by byte
// position on the 32-bit host; with 8-byte addresses the entry at 32-bit byte
// B is entry B / 4. Every word is 32 bits; records go by address and stay the
// gauge's: the host may keep their addresses for as long as the module is
// loaded. The gauge looks at no result except queryElements's, which it
// passes on.
//
// Each service is tagged with the gauge routines it is called from (see
// OXR_HOST_SERVICES): only from within them, so on the host's thread, one call
// at a time.
#pragma once

#include <cstdint>

#include "abi/call_convention.h"
#include "abi/record_layout.h"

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

// The module's routines that the host calls, by the names the services' tags
// give them: moduleInit and moduleDeinit, the descriptor's callbacks, the text
// element's update callback and the click areas' handler.
// clang-format off
#define OXR_GAUGE_ROUTINES(ROUTINE) \
    ROUTINE(moduleInit)             \
    ROUTINE(moduleDeinit)           \
    ROUTINE(gaugeQuery)             \
    ROUTINE(gaugeInstall)           \
    ROUTINE(gaugeInitialize)        \
    ROUTINE(gaugeUpdate)            \
    ROUTINE(gaugeGenerate)          \
    ROUTINE(gaugeDraw)              \
    ROUTINE(gaugeKill)              \
    ROUTINE(updateReadout)          \
    ROUTINE(clickHandler)
// clang-format on

enum class GaugeRoutine : uint8_t {
#define OXR_ROUTINE_ENUMERATOR(name) name,
    OXR_GAUGE_ROUTINES(OXR_ROUTINE_ENUMERATOR)
#undef OXR_ROUTINE_ENUMERATOR
};

// The table, entry by entry in table order: SERVICE(name, Type, (tag)) for
// each service, with its tag, the routines it is called from; RESERVED(name,
// entries) for the host's other entries, which the gauge never calls. Each
// service is named here once; the table's type, the hosts' trampolines and
// their names for the services come from this list.
//
// queryElements       its result becomes gaugeQuery's. Calls back nothing.
// installElements     sets the tree up: loads the bitmap of every element
//                     with a resourceId and writes its image record's address
//                     into loadedImage before it returns. Calls back nothing.
// initializeElements  calls back nothing.
// updateElements      refreshes each text element's sourceVariables and calls
//                     its updateCallback (updateReadout), which may call
//                     readVariable.
// generateElements    calls back nothing.
// drawElements        draws the tree; calls back nothing.
// killElements        releases the tree; calls back nothing.
// installClickArea    takes the click-area list. Calls back nothing; the host
//                     calls the list's clickHandler later, between gauge
//                     callbacks.
// registerClickArea   calls back nothing.
// unregisterClickArea calls back nothing.
// registerVariable    makes the record's token known. Calls back nothing.
// readVariable        writes the token's current value into the record's
//                     value before it returns. Calls back nothing.
#define OXR_HOST_SERVICES(SERVICE, RESERVED)                                  \
    RESERVED(hostReserved0, 24) /* 0x00 to 0x5c: the host's other services */ \
    SERVICE(queryElements, ElementService, (gaugeQuery))                      \
    SERVICE(installElements, ElementWordService, (gaugeInstall))              \
    SERVICE(initializeElements, ElementService, (gaugeInitialize))            \
    SERVICE(updateElements, ElementService, (gaugeUpdate))                    \
    SERVICE(generateElements, ElementWordService, (gaugeGenerate))            \
    SERVICE(drawElements, ElementService, (gaugeDraw))                        \
    RESERVED(hostReserved120, 1)                                              \
    SERVICE(killElements, ElementService, (gaugeKill))                        \
    SERVICE(installClickArea, InstallClickAreaService, (gaugeInstall))        \
    SERVICE(registerClickArea, ClickAreaService, (gaugeInstall))              \
    SERVICE(unregisterClickArea, ClickAreaService, (gaugeKill))               \
    RESERVED(hostReserved140, 3)                                              \
    SERVICE(registerVariable, VariableService, (gaugeInstall))                \
    RESERVED(hostReserved156, 1)                                              \
    SERVICE(readVariable, VariableService, (gaugeInstall, updateReadout))

#pragma pack(push, 4)

struct HostServices {
#define OXR_SERVICE_FIELD(name, Type, tag) Type name;
#define OXR_RESERVED_FIELD(name, entries) const void* name[entries];
    OXR_HOST_SERVICES(OXR_SERVICE_FIELD, OXR_RESERVED_FIELD)
#undef OXR_SERVICE_FIELD
#undef OXR_RESERVED_FIELD
};
OXR_ASSERT_FIELD(HostServices, hostReserved0, 0x00, 0x000);
OXR_ASSERT_FIELD(HostServices, queryElements, 0x60, 0x0c0);
OXR_ASSERT_FIELD(HostServices, installElements, 0x64, 0x0c8);
OXR_ASSERT_FIELD(HostServices, initializeElements, 0x68, 0x0d0);
OXR_ASSERT_FIELD(HostServices, updateElements, 0x6c, 0x0d8);
OXR_ASSERT_FIELD(HostServices, generateElements, 0x70, 0x0e0);
OXR_ASSERT_FIELD(HostServices, drawElements, 0x74, 0x0e8);
OXR_ASSERT_FIELD(HostServices, hostReserved120, 0x78, 0x0f0);
OXR_ASSERT_FIELD(HostServices, killElements, 0x7c, 0x0f8);
OXR_ASSERT_FIELD(HostServices, installClickArea, 0x80, 0x100);
OXR_ASSERT_FIELD(HostServices, registerClickArea, 0x84, 0x108);
OXR_ASSERT_FIELD(HostServices, unregisterClickArea, 0x88, 0x110);
OXR_ASSERT_FIELD(HostServices, hostReserved140, 0x8c, 0x118);
OXR_ASSERT_FIELD(HostServices, registerVariable, 0x98, 0x130);
OXR_ASSERT_FIELD(HostServices, hostReserved156, 0x9c, 0x138);
OXR_ASSERT_FIELD(HostServices, readVariable, 0xa0, 0x140);
OXR_ASSERT_SIZE(HostServices, 0xa4, 0x148);

#pragma pack(pop)

}  // namespace oxr
