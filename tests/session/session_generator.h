// Deterministic sessions from a seed, in the encoding of session_input.h:
// realistic flight data, the documented boundaries, special doubles (every
// kind of not-a-number, infinities, subnormals, negative zero, the limits of
// the 32- and 64-bit ranges) and random bit patterns, with updates, clicks of
// every kind, kills and new installs. Integer arithmetic only, so every
// platform generates the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "session/session_input.h"

namespace oxr::test {

// Writes steps in the session encoding.
class SessionWriter {
public:
    explicit SessionWriter(uint64_t firstEngineCountBits);
    void setValue(int index, uint64_t bits);
    void setScaledValue(int index, int32_t thousandths);
    void toggleDelivery(int index);
    void update();
    // filtered: the host calls the handler only for events in its mask.
    void click(uint32_t eventWord, bool filtered);
    // Kill if installed, else install with this engine count and word.
    void lifecycle(uint64_t engineCountBits, uint32_t word);
    void callback(CallbackChoice choice, uint32_t word);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void opcode(StepKind kind, uint8_t selector);
    void littleEndian(uint64_t v, int bytes);
    std::vector<uint8_t> bytes_;
};

// A session of about `steps` steps; the same seed gives the same bytes.
std::vector<uint8_t> generateSession(uint64_t seed, int steps);

}  // namespace oxr::test
