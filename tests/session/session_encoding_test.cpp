// The session encoding both ways: every step kind written by SessionWriter
// and read back by SessionReader is the same step, and takes its opcode and
// the payload bytes that kPayloadBytes gives it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "session/session_generator.h"
#include "session/session_input.h"

namespace oxr::test {
namespace {

// The write function appends one step after the opening 8 bytes, and expected is what next() must
// then return. Fields the kind has no payload for are 0, since the reader starts each step with
// both cleared.
struct RoundTripCase {
    const char* name;
    std::function<void(SessionWriter&)> write;
    Step expected;
};

// Each step kind needs a row here, or the round-trip test fails at its last check. The pattern
// 0x7FF0000000000001 is a signalling not-a-number, carried as an integer so that no floating-point
// move can alter it.
const RoundTripCase kCases[] = {
    {"set value",
     [](SessionWriter& w) { w.setValue(7, 0x7FF0000000000001ull); },
     {StepKind::SetValue, 7, 0, 0x7FF0000000000001ull}},
    {"set scaled value",
     [](SessionWriter& w) { w.setScaledValue(9, -123456); },
     {StepKind::SetScaledValue, 9, static_cast<uint32_t>(-123456), 0}},
    {"toggle delivery", [](SessionWriter& w) { w.toggleDelivery(3); }, {StepKind::ToggleDelivery, 3, 0, 0}},
    {"update", [](SessionWriter& w) { w.update(); }, {StepKind::Update, 0, 0, 0}},
    {"filtered click", [](SessionWriter& w) { w.click(0xA0000000u, true); }, {StepKind::Click, 0, 0xA0000000u, 0}},
    {"unfiltered click", [](SessionWriter& w) { w.click(0x00000001u, false); }, {StepKind::Click, 1, 1, 0}},
    {"lifecycle",
     [](SessionWriter& w) { w.lifecycle(0x4010000000000000ull, 0xDEADBEEFu); },
     {StepKind::Lifecycle, 0, 0xDEADBEEFu, 0x4010000000000000ull}},
    {"callback",
     [](SessionWriter& w) { w.callback(CallbackChoice::Generate, 0x12345678u); },
     {StepKind::Callback, static_cast<uint8_t>(CallbackChoice::Generate), 0x12345678u, 0}},
};

TEST(SessionEncoding, EveryStepKindReadsBackAsWritten) {
    std::vector<bool> kindSeen(kStepKindCount, false);
    for (const RoundTripCase& c : kCases) {
        SessionWriter w(0x4000000000000000ull);
        c.write(w);
        const std::vector<uint8_t>& bytes = w.bytes();
        SessionReader reader(bytes.data(), bytes.size());
        const Step first = reader.first();
        EXPECT_EQ(first.kind, StepKind::Lifecycle) << c.name;
        EXPECT_EQ(first.bits, 0x4000000000000000ull) << c.name;
        ASSERT_FALSE(reader.done()) << c.name;
        const Step step = reader.next();
        EXPECT_EQ(step.kind, c.expected.kind) << c.name;
        EXPECT_EQ(step.selector, c.expected.selector) << c.name;
        EXPECT_EQ(step.word, c.expected.word) << c.name;
        EXPECT_EQ(step.bits, c.expected.bits) << c.name;
        EXPECT_TRUE(reader.done()) << c.name;
        EXPECT_EQ(reader.position(), bytes.size()) << c.name;
        // The opening 8 bytes, one opcode byte and the payload: 9 in all for an update, 21 for a
        // lifecycle step with its 12.
        EXPECT_EQ(bytes.size(), 8 + 1 + payloadBytes(c.expected.kind)) << c.name;
        // Callback with Generate, for instance, is code 6 with selector 2 above it: 6 | (2 << 3) =
        // 22.
        EXPECT_EQ(bytes[8], opcodeOf(c.expected.kind, c.expected.selector)) << c.name;
        kindSeen[static_cast<size_t>(c.expected.kind)] = true;
    }
    for (int kind = 0; kind < kStepKindCount; ++kind) EXPECT_TRUE(kindSeen[kind]) << "step kind " << kind;
}

// The writer emits only code 3 for an update, so code 7 is tested from hand-made bytes. The last
// opcode, 7 | (31 << 3) = 255, shows that the selector bits have no say in the kind.
TEST(SessionEncoding, BothUpdateOpcodesAreUpdates) {
    for (uint8_t opcode : {uint8_t{3}, uint8_t{7}, uint8_t{7 | (31 << 3)}}) {
        const uint8_t bytes[9] = {0, 0, 0, 0, 0, 0, 0, 0, opcode};
        SessionReader reader(bytes, sizeof bytes);
        reader.first();
        EXPECT_EQ(reader.next().kind, StepKind::Update) << int(opcode);
        EXPECT_TRUE(reader.done());
    }
}

// A lifecycle step wants 12 payload bytes and finds one. That 0xAB lands in the lowest byte of
// bits, and the other 11 read as 0. The position ends at 21, beyond the 10 bytes given, which
// done() still accepts.
TEST(SessionEncoding, ReadsPastTheEndGiveZeros) {
    const uint8_t bytes[10] = {1, 0, 0, 0, 0, 0, 0, 0, opcodeOf(StepKind::Lifecycle, 0), 0xAB};
    SessionReader reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.first().bits, 1u);
    const Step step = reader.next();
    EXPECT_EQ(step.kind, StepKind::Lifecycle);
    EXPECT_EQ(step.bits, 0xABu);
    EXPECT_EQ(step.word, 0u);
    EXPECT_TRUE(reader.done());
}

}  // namespace
}  // namespace oxr::test
