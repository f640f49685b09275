// Plays a session's steps on a SessionHost as a host would: updates, clicks
// and the other callbacks only while the gauge is installed, a kill only
// after an install, an install only after a kill.
#pragma once

#include <cstdint>

#include "session/session_host.h"
#include "session/session_input.h"

namespace oxr::test {

enum class Outcome : uint8_t { Skipped, ValueSet, DeliveryToggled, Installed, Killed, Updated, Clicked, CalledBack };

struct StepResult {
    Outcome outcome = Outcome::Skipped;
    uint32_t result = 0;        // the gauge callback's result
    int32_t clickResult = 0;    // the click handler's result
    bool clickHandled = false;  // a click reached the handler
    double value = 0.0;         // ValueSet: the value given
};

// The double a SetScaledValue step gives: the signed word in thousandths.
double scaledValue(uint32_t word);
// The double of a bit pattern.
double doubleOfBits(uint64_t bits);
uint64_t bitsOfDouble(double value);

class SessionRunner {
public:
    explicit SessionRunner(SessionHost& host) : host_(host) {}

    // Clears the host's call log, then plays the step.
    StepResult apply(const Step& step);
    bool installed() const { return installed_; }

private:
    SessionHost& host_;
    bool installed_ = false;
};

}  // namespace oxr::test
