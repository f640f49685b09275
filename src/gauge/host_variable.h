// HostVariable: the host's record of one simulator quantity, named by token.
// The gauge sets the token; the host fills the value when asked to read it.
#pragma once

#include <cstdint>

#include "host/record_layout.h"

namespace oxr {

#pragma pack(push, 4)

struct HostVariable {
    int32_t token;             // the host's token of the quantity; constant
    uint8_t hostReserved1[8];  // the host's; zero as loaded, never touched by the gauge
    double value;              // written by the host on each read; zero as loaded
    uint8_t hostReserved2[8];  // the host's; zero as loaded, never touched by the gauge
};
OXR_ASSERT_FIELD(HostVariable, token, 0, 0);
OXR_ASSERT_FIELD(HostVariable, hostReserved1, 4, 4);
OXR_ASSERT_FIELD(HostVariable, value, 12, 12);
OXR_ASSERT_FIELD(HostVariable, hostReserved2, 20, 20);
OXR_ASSERT_SIZE(HostVariable, 28, 28);

#pragma pack(pop)

// Tokens of the quantities the gauge reads. Flow in gallons per hour, fuel in
// gallons, speed in knots, as the host delivers them (no unit is converted).
enum VariableToken : int32_t {
    kTokenEngine1Flow = 137,
    kTokenPrimarySpeed = 61,
    kTokenEngineCount = 267,
    kTokenEngine2Flow = 172,
    kTokenEngine3Flow = 207,
    kTokenEngine4Flow = 242,
    kTokenFuelQuantity1 = 304,
    kTokenFuelQuantity2 = 305,
    kTokenFuelQuantity3 = 303,
    kTokenAlternateSpeed = 32,
};

}  // namespace oxr
