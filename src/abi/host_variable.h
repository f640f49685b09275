// HostVariable: the host's record of one simulator quantity, named by token.
// The gauge sets the token; the host fills the value when asked to read it.
#pragma once

#include <cstdint>

#include "abi/record_layout.h"

namespace oxr {

#pragma pack(push, 4)

struct HostVariable {
    int32_t token;              // the host's token of the quantity; written by the gauge, constant
    uint8_t hostReserved4[8];   // the host's; zero as loaded, never touched by the gauge
    double value;               // written by the host on each readVariable; zero as loaded
    uint8_t hostReserved20[8];  // the host's; zero as loaded, never touched by the gauge
};
OXR_ASSERT_FIELD(HostVariable, token, 0, 0);
OXR_ASSERT_FIELD(HostVariable, hostReserved4, 4, 4);
OXR_ASSERT_FIELD(HostVariable, value, 12, 12);
OXR_ASSERT_FIELD(HostVariable, hostReserved20, 20, 20);
OXR_ASSERT_SIZE(HostVariable, 28, 28);

#pragma pack(pop)

// Tokens of the quantities the gauge reads. Flow in gallons per hour, fuel in
// gallons, speed in knots, as the host delivers them (no unit is converted).
enum VariableToken : int32_t {
    kTokenEngine1Flow = 137,  // ReadoutText's first source; refreshed by the host
    kTokenPrimarySpeed = 61,  // ReadoutText's second source; refreshed by the host
    kTokenEngineCount = 267,  // read once per install
    kTokenEngine2Flow = 172,
    kTokenEngine3Flow = 207,
    kTokenEngine4Flow = 242,
    kTokenFuelQuantity1 = 304,
    kTokenFuelQuantity2 = 305,
    kTokenFuelQuantity3 = 303,
    kTokenAlternateSpeed = 32,
};

}  // namespace oxr
