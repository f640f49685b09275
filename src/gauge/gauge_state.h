// The gauge state: three words shared by the fuel computer and the click
// handler. Zero when the module is loaded; no install or kill resets them.
#pragma once

#include <cstdint>

namespace oxr {

enum DisplayMode : int32_t {
    FuelFlow = 0,     // total flow, "GPH"
    FuelPerMile = 1,  // flow / speed, "GPM"
    Range = 2,        // speed x fuel aboard / flow, "NM"
    CostPerMile = 3,  // (flow + 250) / speed, "$ PM"
};

enum SpeedSource : int32_t {
    PrimarySpeed = 0,    // token 61, kept current by the host in ReadoutText
    AlternateSpeed = 1,  // token 32, read by the gauge
};

// The host's engine count, truncated; written only by gaugeInstall.
extern constinit int32_t engineCount;
// DisplayMode, 0 to 3; written only by onGaugeClick.
extern constinit int32_t displayMode;
// SpeedSource, 0 or 1; written only by onGaugeClick.
extern constinit int32_t speedSource;

}  // namespace oxr
