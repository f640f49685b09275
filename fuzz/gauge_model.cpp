/*
 * Predicts what the gauge registers at install and, for each update, which variables it reads and
 * in what order, the text it shows and the flow it returns. A GaugeModel must go through the same
 * installs, clicks and updates as the gauge, in the same order, because engine count, mode, speed
 * source and last delivered values carry over between calls.
 */
#include "fuzz/gauge_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace fuzz {

using session::SessionHost;

namespace {

// Session indexes of the variables (session::kVariableTokens).
enum : int { Flow1, PrimarySpeed, EngineCount, Flow2, Flow3, Flow4, Fuel304, Fuel305, Fuel303, AlternateSpeed };

}  // namespace

// Truncates toward zero to 64 bits and keeps the low 32. It works on the bits because a plain cast
// is undefined once the value does not fit. So 457.9 gives 457, -1.5 gives -1 and 2^32 + 5 gives
// 5.
int32_t truncateLow32(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0x7FF) return 0;          // infinities and not-a-number
    if (biased < 1023) return 0;            // |x| < 1, subnormals included
    if (biased - 1023 >= 63) return 0;      // |x| >= 2^63: -2^63, whose low 32 bits are 0
    const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int shift = biased - 1075;        // x = significand * 2^shift
    // The checks above leave shift between -52 and 10, so a 53-bit significand stays below 2^63
    // and neither shift overflows.
    const uint64_t magnitude = shift >= 0 ? significand << shift : significand >> -shift;
    uint32_t low = static_cast<uint32_t>(magnitude);
    if (negative) low = 0u - low;
    return static_cast<int32_t>(low);  // modulo 2^32
}

// Fits the number into four characters by dropping decimals as it grows. Each width is chosen from
// the rounded value: 9.996 gives b = 1000, too wide for two decimals, then c = 100, hence "10.0".
void expectedReading(char (&out)[32], double x) {
    // Stars stand for a rounded value that would need a minus sign or a fifth digit: -0.02 gives
    // -1.5, and 9999.5 gives 10000. Infinities and not-a-number skip this test and come out as
    // "0.00".
    if (std::isfinite(x) && (x * 100.0 + 0.5 <= -1.0 || x + 0.5 >= 10000.0)) {
        std::snprintf(out, sizeof out, "****");
        return;
    }
    const int32_t b = truncateLow32(x * 100.0 + 0.5);
    if (b / 100 < 10) {
        std::snprintf(out, sizeof out, "%d.%02d", b / 100, b % 100);
        return;
    }
    const int32_t c = truncateLow32(x * 10.0 + 0.5);
    if (c / 10 < 100) {
        std::snprintf(out, sizeof out, "%2d.%d", c / 10, c % 10);
        return;
    }
    std::snprintf(out, sizeof out, "%4d", truncateLow32(x + 0.5));
}

void expectedRangeNumber(char (&out)[32], double range) {
    const double rounded = range + 0.5;
    // Zero flow makes the range infinite or not-a-number; that passes by the stars and prints as 0
    // in five columns.
    if (std::isfinite(range) && (rounded <= -1.0 || rounded >= 100000.0)) {
        std::snprintf(out, sizeof out, "*****");
        return;
    }
    std::snprintf(out, sizeof out, "%5d", truncateLow32(rounded));
}

double GaugeModel::deliver(const SessionHost& host, int index) {
    // A variable the host is not delivering keeps its last value, and the caller gets that old
    // one.
    if (host.delivering(index)) records_[index] = host.value(index);
    return records_[index];
}

ExpectedInstall GaugeModel::install(const SessionHost& host) {
    ExpectedInstall e{{}, 0};
    e.registered[e.registeredCount++] = session::kVariableTokens[EngineCount];
    engineCount_ = truncateLow32(deliver(host, EngineCount));
    // The count just read decides which flows are registered: two engines register only Flow2, six
    // variables in all, and four engines register eight.
    for (int engine = 2; engine <= 4 && engineCount_ >= engine; ++engine) {
        e.registered[e.registeredCount++] = session::kVariableTokens[Flow2 + engine - 2];
    }
    for (int index : {Fuel304, Fuel305, Fuel303, AlternateSpeed}) {
        e.registered[e.registeredCount++] = session::kVariableTokens[index];
    }
    return e;
}

void GaugeModel::click(uint32_t flags) {
    // The first bit wins when both are set, and mode 3 wraps to 0.
    if ((flags & 0x20000000u) != 0) {
        displayMode_ = (displayMode_ + 1) % 4;
    } else if ((flags & 0x80000000u) != 0) {
        speedSource_ = (speedSource_ + 1) % 2;
    }
    // Cleared whichever branch ran, even when neither bit was set.
    imageFlags_ &= ~0x80000000u;
}

ExpectedUpdate GaugeModel::update(const SessionHost& host) {
    ExpectedUpdate e{};
    // The host refreshes the two source variables, then passes engine 1's flow.
    const double argument = deliver(host, Flow1);
    // Delivered even while the alternate speed is selected, so the record is current after a
    // switch back. Neither source counts in e.reads, as the gauge does not ask for them.
    const double primary = deliver(host, PrimarySpeed);
    auto read = [&](int index) {
        e.reads[e.readCount++] = session::kVariableTokens[index];
        return deliver(host, index);
    };
    const double speed = speedSource_ == 0 ? primary : read(AlternateSpeed);
    double flow = argument;
    if (engineCount_ >= 2) flow = flow + read(Flow2);
    if (engineCount_ >= 3) flow = flow + read(Flow3);
    if (engineCount_ >= 4) flow = flow + read(Flow4);
    e.totalFlow = flow;

    char number[32];
    switch (displayMode_) {
        case 0:
            expectedReading(number, flow);
            std::snprintf(e.text, sizeof e.text, "%s GPH", number);
            break;
        case 1:
            // Written so that a not-a-number speed fails the test and shows dashes.
            if (speed >= 25.0) {
                expectedReading(number, flow / speed);
                std::snprintf(e.text, sizeof e.text, "%s GPM", number);
            } else {
                std::snprintf(e.text, sizeof e.text, "---- GPM");
            }
            break;
        case 2:
            if (speed > 0.0) {
                // Separate statements fix the order of the reads, which operands of one sum would
                // not. Without a positive speed no fuel is read at all.
                const double first = read(Fuel304);
                const double second = read(Fuel305);
                const double third = read(Fuel303);
                const double aboard = (first + second) + third;
                expectedRangeNumber(number, (speed * aboard) / flow);
                std::snprintf(e.text, sizeof e.text, "%s NM", number);
            } else {
                std::snprintf(e.text, sizeof e.text, "----- NM");
            }
            break;
        default:
            if (speed >= 25.0) {
                // With a flow of 21 at speed 120, 271 / 120 is about 2.258, shown as "$2.26 PM".
                expectedReading(number, (flow + 250.0) / speed);
                std::snprintf(e.text, sizeof e.text, "$%s PM", number);
            } else {
                std::snprintf(e.text, sizeof e.text, "$---- PM");
            }
            break;
    }
    return e;
}

}  // namespace fuzz
