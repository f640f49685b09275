/*
 * Turns bytes into steps and kinds into opcodes, with the header's two tables as the single source
 * for codes and payload sizes, so writer and reader agree.
 */
#include "session/session_input.h"

namespace oxr::test {

uint8_t opcodeOf(StepKind kind, uint8_t selector) {
    for (uint8_t code = 0; code < 8; ++code) {
        // The first match wins, so Update gives 3, not 7.
        if (kOpcodeKinds[code] == kind) return static_cast<uint8_t>(code | (selector << 3));
    }
    return 0;
}

size_t payloadBytes(StepKind kind) {
    const auto k = static_cast<size_t>(kind);
    return k < sizeof kPayloadBytes ? kPayloadBytes[k] : 0;
}

// The position moves on even past the end, so done() stays true.
uint8_t SessionReader::byte() { return position_ < size_ ? data_[position_++] : (position_++, 0); }

uint64_t SessionReader::littleEndian(int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t{byte()} << (8 * i);
    return v;
}

Step SessionReader::first() {
    Step step{StepKind::Lifecycle, 0, 0, 0};
    step.bits = littleEndian(8);
    return step;
}

Step SessionReader::next() {
    const uint8_t opcode = byte();
    Step step{kOpcodeKinds[opcode & 7], static_cast<uint8_t>(opcode >> 3), 0, 0};
    const size_t payload = payloadBytes(step.kind);
    if (payload >= 8) step.bits = littleEndian(8);
    // True for 4 and 12, not for 8.
    if (payload % 8 == 4) step.word = static_cast<uint32_t>(littleEndian(4));
    return step;
}

}  // namespace oxr::test
