// The services and the module's routines as the host kit knows them, from the
// lists in abi/host_services.h: each service an enumerator, its name and its
// tag (the routines it may be called from), in table order; each routine its
// name.
#pragma once

#include <cstdint>

#include "abi/host_services.h"

namespace oxr::hostkit {

#define OXR_NO_ENTRY(...)

enum class Service : uint8_t {
#define OXR_SERVICE_ENUMERATOR(name, Type, tag) name,
    OXR_HOST_SERVICES(OXR_SERVICE_ENUMERATOR, OXR_NO_ENTRY)
#undef OXR_SERVICE_ENUMERATOR
};

inline constexpr const char* kServiceNames[] = {
#define OXR_SERVICE_NAME(name, Type, tag) #name,
    OXR_HOST_SERVICES(OXR_SERVICE_NAME, OXR_NO_ENTRY)
#undef OXR_SERVICE_NAME
};
inline constexpr int kServiceCount = sizeof(kServiceNames) / sizeof(kServiceNames[0]);

inline constexpr const char* kGaugeRoutineNames[] = {
#define OXR_ROUTINE_NAME(name) #name,
    OXR_GAUGE_ROUTINES(OXR_ROUTINE_NAME)
#undef OXR_ROUTINE_NAME
};
inline constexpr int kGaugeRoutineCount = sizeof(kGaugeRoutineNames) / sizeof(kGaugeRoutineNames[0]);

// A set of the module's routines: bit (1 << routine) for each.
using RoutineSet = uint32_t;
static_assert(kGaugeRoutineCount <= 32, "a bit for every routine");

constexpr RoutineSet routineSet(auto... routines) { return ((RoutineSet{1} << static_cast<int>(routines)) | ...); }

// Each service's tag, by Service.
struct ServiceTags {
    using enum GaugeRoutine;
    static constexpr RoutineSet kTags[] = {
#define OXR_SERVICE_TAG(name, Type, tag) routineSet tag,
        OXR_HOST_SERVICES(OXR_SERVICE_TAG, OXR_NO_ENTRY)
#undef OXR_SERVICE_TAG
    };
};

constexpr const char* nameOf(Service s) { return kServiceNames[static_cast<int>(s)]; }
constexpr const char* nameOf(GaugeRoutine r) { return kGaugeRoutineNames[static_cast<int>(r)]; }
// The routines a service may be called from.
constexpr RoutineSet tagOf(Service s) { return ServiceTags::kTags[static_cast<int>(s)]; }
constexpr bool mayBeCalledFrom(Service s, GaugeRoutine r) {
    return (tagOf(s) & (RoutineSet{1} << static_cast<int>(r))) != 0;
}

}  // namespace oxr::hostkit
