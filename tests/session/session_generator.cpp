#include "session/session_generator.h"

namespace oxr::test {

SessionWriter::SessionWriter(uint64_t firstEngineCountBits) { littleEndian(firstEngineCountBits, 8); }

void SessionWriter::opcode(StepKind kind, uint8_t selector) { bytes_.push_back(opcodeOf(kind, selector)); }

void SessionWriter::littleEndian(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SessionWriter::setValue(int index, uint64_t bits) {
    opcode(StepKind::SetValue, static_cast<uint8_t>(index));
    littleEndian(bits, 8);
}

void SessionWriter::setScaledValue(int index, int32_t thousandths) {
    opcode(StepKind::SetScaledValue, static_cast<uint8_t>(index));
    littleEndian(static_cast<uint32_t>(thousandths), 4);
}

void SessionWriter::toggleDelivery(int index) { opcode(StepKind::ToggleDelivery, static_cast<uint8_t>(index)); }
void SessionWriter::update() { opcode(StepKind::Update, 0); }

void SessionWriter::click(uint32_t eventWord, bool filtered) {
    opcode(StepKind::Click, filtered ? 0 : 1);
    littleEndian(eventWord, 4);
}

void SessionWriter::lifecycle(uint64_t engineCountBits, uint32_t word) {
    opcode(StepKind::Lifecycle, 0);
    littleEndian(engineCountBits, 8);
    littleEndian(word, 4);
}

void SessionWriter::callback(CallbackChoice choice, uint32_t word) {
    opcode(StepKind::Callback, static_cast<uint8_t>(choice));
    littleEndian(word, 4);
}

namespace {

// splitmix64: small, and the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }

private:
    uint64_t state_;
};

// Bit patterns of doubles at the edges of the readout's rules and of the
// number formats.
constexpr uint64_t kSpecialBits[] = {
    0x0000000000000000ull,  // 0
    0x8000000000000000ull,  // -0
    0x0000000000000001ull,  // smallest subnormal
    0x800FFFFFFFFFFFFFull,  // largest negative subnormal
    0x0010000000000000ull,  // smallest normal
    0x7FEFFFFFFFFFFFFFull,  // largest finite
    0xFFEFFFFFFFFFFFFFull,  // most negative finite
    0x7FF0000000000000ull,  // +infinity
    0xFFF0000000000000ull,  // -infinity
    0x7FF8000000000000ull,  // quiet not-a-number
    0xFFF8000000000000ull,  // negative quiet not-a-number
    0x7FF0000000000001ull,  // signalling not-a-number
    0x7FF4000000000000ull,  // signalling, another payload
    0x7FFFFFFFFFFFFFFFull,  // quiet, all payload bits
    0x43E0000000000000ull,  // 2^63
    0x43DFFFFFFFFFFFFFull,  // largest below 2^63
    0xC3E0000000000000ull,  // -2^63
    0xC3E0000000000001ull,  // below -2^63
    0x41E0000000000000ull,  // 2^31
    0x41DFFFFFFFC00000ull,  // 2^31 - 1
    0xC1E0000000000000ull,  // -2^31
    0x41F0000000000000ull,  // 2^32
    0x41F0000000080000ull,  // 2^32 + 0.5
    0x4023FD70A3D70A3Dull,  // 9.995
    0x4023FCED916872B0ull,  // 9.994
    0x4023FDF3B645A1CBull,  // 9.996
    0x4058FCCCCCCCCCCDull,  // 99.95
    0x4058FC28F5C28F5Cull,  // 99.94
    0x40C387B333333333ull,  // 9999.4
    0x40C387C000000000ull,  // 9999.5
    0x40C3880000000000ull,  // 10000
    0x40F869F666666666ull,  // 99999.4
    0x40F869F800000000ull,  // 99999.5
    0x4039000000000000ull,  // 25
    0x4038FD70A3D70A3Dull,  // 24.99
    0x3F50624DD2F1A9FCull,  // 0.001
    0xBF747AE147AE147Bull,  // -0.005
    0xBF8EB851EB851EB8ull,  // -0.015
    0xBFF0000000000000ull,  // -1
    0x3FE0000000000000ull,  // 0.5
    0xBFE0000000000000ull,  // -0.5
    0x4000000000000000ull,  // 2
    0x4005CCCCCCCCCCCDull,  // 2.725 (a flow that rounds at a half)
    0x4010000000000000ull,  // 4
    0x4018000000000000ull,  // 6
};
constexpr uint32_t kSpecialCount = sizeof kSpecialBits / sizeof kSpecialBits[0];

// Event words: the two click bits alone and together, neither, and others.
constexpr uint32_t kEventWords[] = {0x20000000u, 0x80000000u, 0xA0000000u, 0x00000000u,
                                    0x40000000u, 0x10000000u, 0x00000001u, 0xFFFFFFFFu};

// Typical ranges in thousandths, by variable index (flows in gallons per
// hour, speeds in knots, fuel in gallons, the engine count).
constexpr int32_t kTypicalThousandths[kVariableCount] = {
    60000, 400000, 6000, 60000, 60000, 60000, 300000, 300000, 300000, 400000,
};

uint64_t anyValueBits(Random& random, int index) {
    const uint32_t kind = random.below(100);
    if (kind < 15) return kSpecialBits[random.below(kSpecialCount)];
    if (kind < 25) {
        // Not-a-number with any sign and payload, quiet or signalling, so that
        // sums of two of them come up: which payload survives is the platform's.
        const uint64_t payload = random.next() & 0x000FFFFFFFFFFFFFull;
        return (random.next() & 0x8000000000000000ull) | 0x7FF0000000000000ull | (payload != 0 ? payload : 1);
    }
    if (kind < 33) return random.next();
    if (kind < 38) return random.next() & 0x800FFFFFFFFFFFFFull;  // subnormals and zeros
    // A small whole number, its double's bits built from the integer.
    const uint32_t whole = random.below(index == kEngineCountIndex ? 8 : 200000);
    if (whole == 0) return 0;
    int exponent = 31;
    while ((whole >> exponent) == 0) --exponent;
    const uint64_t fraction = (uint64_t{whole} << (52 - exponent)) & ((uint64_t{1} << 52) - 1);
    return (uint64_t{1023 + static_cast<uint32_t>(exponent)} << 52) | fraction;
}

int32_t typicalThousandths(Random& random, int index) {
    const int32_t top = kTypicalThousandths[index];
    const int32_t v = static_cast<int32_t>(random.below(static_cast<uint32_t>(top) + 1));
    return random.below(20) == 0 ? -v : v;  // now and then negative
}

uint64_t engineCountBits(Random& random) {
    if (random.below(5) == 0) return anyValueBits(random, kEngineCountIndex);
    const uint64_t small[] = {0x0000000000000000ull, 0x3FF0000000000000ull, 0x4000000000000000ull,
                              0x4008000000000000ull, 0x4010000000000000ull, 0x4007333333333333ull /* 2.9 */};
    return small[random.below(6)];
}

}  // namespace

std::vector<uint8_t> generateSession(uint64_t seed, int steps) {
    Random random(seed);
    SessionWriter w(engineCountBits(random));
    for (int index = 0; index < kVariableCount; ++index) {
        if (index != kEngineCountIndex) w.setScaledValue(index, typicalThousandths(random, index));
    }
    for (int i = 0; i < steps; ++i) {
        const uint32_t roll = random.below(100);
        const int index = static_cast<int>(random.below(kVariableCount));
        if (roll < 40) {
            w.update();
        } else if (roll < 58) {
            w.setScaledValue(index, typicalThousandths(random, index));
        } else if (roll < 72) {
            w.setValue(index, anyValueBits(random, index));
        } else if (roll < 84) {
            w.click(kEventWords[random.below(8)], random.below(4) != 0);
        } else if (roll < 92) {
            w.callback(CallbackChoice::Draw, 0);
        } else if (roll < 95) {
            w.callback(static_cast<CallbackChoice>(random.below(4)), static_cast<uint32_t>(random.next()));
        } else if (roll < 97) {
            w.toggleDelivery(index);
        } else {
            // A kill, then a new install a few updates' worth later.
            w.lifecycle(0, 0);
            w.setValue(kEngineCountIndex, engineCountBits(random));
            w.lifecycle(engineCountBits(random), static_cast<uint32_t>(random.next()));
        }
    }
    return w.bytes();
}

}  // namespace oxr::test
