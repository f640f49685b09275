// What the gauge should do, worked out from its documented rules alone, for
// the fuzzer to compare with what it does: the service calls, the state, and
// the readout of the reference model (model/readout_model.h), written apart
// from the gauge's code. Its sums, products and quotients go in the rules'
// order, each rounded as a double: the corpus's arithmetic-order session
// lies on rounding edges where any other order shows other digits.
#pragma once

#include <cstdint>

#include "session/session_host.h"

namespace oxr::test {

inline constexpr int kMaxReads = 8;

struct ExpectedUpdate {
    char text[32];             // the readout; longer than 8 characters would be a fault of the rules
    int32_t reads[kMaxReads];  // tokens of the readVariable calls, in order
    int readCount;
    double totalFlow;
};

struct ExpectedInstall {
    int32_t registered[8];  // tokens of the registerVariable calls, in order
    int registeredCount;
};

class GaugeModel {
public:
    // The gauge's records' values follow the host's table where the host
    // delivers, and keep what they last held where it does not.
    ExpectedInstall install(const oxr::test::SessionHost& host);
    void click(uint32_t flags);
    void draw() { imageFlags_ |= 0x80000000u; }
    ExpectedUpdate update(const oxr::test::SessionHost& host);

    int32_t displayMode() const { return displayMode_; }
    int32_t speedSource() const { return speedSource_; }
    uint32_t textColor() const { return speedSource_ == 0 ? 0x000000FFu : 0x0000F54Bu; }
    uint32_t imageFlags() const { return imageFlags_; }

private:
    double deliver(const oxr::test::SessionHost& host, int index);

    int32_t engineCount_ = 0;
    int32_t displayMode_ = 0;
    int32_t speedSource_ = 0;
    uint32_t imageFlags_ = 6;  // erase and full brightness, not on screen
    double records_[oxr::test::kVariableCount] = {};
};

}  // namespace oxr::test
