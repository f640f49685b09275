// A session of the gauge's life as a host runs it, read from bytes: the engine
// count at the first install, then any sequence of variable values, updates,
// clicks, kills and new installs. The fuzzer's inputs and the generated
// sessions of the differential run share this encoding.
//
// Encoding: 8 bytes, the engine count's bit pattern for the first install;
// then steps, each an opcode byte and its payload (little-endian). Bits 0-2
// of the opcode give the kind, bits 3-7 the selector. Reads past the end
// give zeros, so every byte string is a session.
#pragma once

#include <cstddef>
#include <cstdint>

namespace oxr::test {

// The host variables a session sets, by index.
inline constexpr int kVariableCount = 10;
inline constexpr int32_t kVariableTokens[kVariableCount] = {137, 61, 267, 172, 207, 242, 304, 305, 303, 32};
inline constexpr int kEngineCountIndex = 2;

enum class StepKind : uint8_t {
    SetValue,        // variable[selector % 10] = bits, a double's bit pattern; payload 8 bytes
    SetScaledValue,  // variable[selector % 10] = (signed) word / 1000; payload 4 bytes
    ToggleDelivery,  // the host stops, or resumes, filling variable[selector % 10]; no payload
    Update,          // one panel update; no payload
    Click,           // a click inside the face with event word `word`; payload 4 bytes
    Lifecycle,       // kill if installed, else engine count = bits and install with `word`; payload 8 + 4 bytes
    Callback,        // query, initialize, generate(word) or draw, by selector % 4; payload 4 bytes
};

// Opcode bits 0-2 to kind: updates take two of the eight codes.
inline constexpr StepKind kOpcodeKinds[8] = {
    StepKind::SetValue, StepKind::SetScaledValue, StepKind::ToggleDelivery, StepKind::Update,
    StepKind::Click,    StepKind::Lifecycle,      StepKind::Callback,       StepKind::Update,
};

enum class CallbackChoice : uint8_t { Query, Initialize, Generate, Draw };

struct Step {
    StepKind kind;
    uint8_t selector;  // opcode bits 3-7
    uint32_t word;
    uint64_t bits;
};

// Payload bytes that follow an opcode, by StepKind: the 8 bytes of `bits`
// first where there are 8 or more, then the 4 of `word` where there are 4 more.
inline constexpr uint8_t kPayloadBytes[] = {8, 4, 0, 0, 4, 12, 4};
inline constexpr int kStepKindCount = sizeof kPayloadBytes;

// The opcode of a step kind with a selector (the first code of that kind).
uint8_t opcodeOf(StepKind kind, uint8_t selector);
// Payload bytes that follow an opcode of this kind.
size_t payloadBytes(StepKind kind);

class SessionReader {
public:
    SessionReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The first install: its engine count from the first 8 bytes, word 0.
    Step first();
    bool done() const { return position_ >= size_; }
    Step next();
    // Bytes read so far, those past the end included.
    size_t position() const { return position_; }

private:
    uint8_t byte();
    uint64_t littleEndian(int bytes);

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace oxr::test
