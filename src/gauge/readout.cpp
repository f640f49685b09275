#include "gauge/readout.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "face/face_elements.h"
#include "gauge/double_arithmetic.h"
#include "gauge/flight_data.h"
#include "gauge/format_reading.h"
#include "gauge/gauge_state.h"
#include "gauge/truncate_to_int.h"
#include "host/gauge_module.h"
#include "host/wsprintf.h"
#include "host/x87_environment.h"

namespace oxr {

namespace {

// Below this speed, in knots, the per-mile quotients show their dash texts.
constexpr double kMinimumQuotientSpeed = 25.0;
// Operating cost per hour added to the flow in CostPerMile, in the flow's units.
constexpr double kCostOffset = 250.0;

// The x87 environment of the host that called updateReadout: host code, the
// services included, runs under it; the gauge's arithmetic under its own.
constinit X87Environment callerEnvironment{};

double readValue(HostVariable& variable) {
    leaveGaugeArithmetic(callerEnvironment);
    hostServices().readVariable(&variable);
    callerEnvironment = enterGaugeArithmetic();
    return variable.value;
}

double currentSpeed() {
    if (speedSource == PrimarySpeed) {
        return ReadoutText.sourceVariables[1].value;
    }
    return readValue(AlternateSpeedVariable);
}

// Engine 1's flow plus engines 2, 3 and 4 as far as engineCount reaches,
// added in that order. Engine 1's flow alone is passed on quieted, as a sum
// would be.
double totalFlow(double engine1Flow) {
    if (engineCount < 2) {
        return quieted(engine1Flow);
    }
    double total = add(engine1Flow, readValue(Engine2FlowVariable));
    if (engineCount >= 3) {
        total = add(total, readValue(Engine3FlowVariable));
        if (engineCount >= 4) {
            total = add(total, readValue(Engine4FlowVariable));
        }
    }
    return total;
}

// Writes prefix, the numeric part of r and the label, terminated: at most
// 1 + 5 + 4 characters, 8 in every readout.
template <std::size_t LabelBytes>
void writeReading(char* text, const char* prefix, const char* const (&forms)[4], int width, const Reading& r,
                  const char (&label)[LabelBytes]) {
    while (*prefix != '\0') *text++ = *prefix++;
    wsprintfA(text, forms[r.form], r.whole, r.fraction);
    std::memcpy(text + width, label, LabelBytes);  // the label and its terminator
}

// Writes the readout of the current mode into text.
void composeReadout(char* text, double flow, double speed) {
    switch (displayMode) {
        case FuelPerMile:
            if (!(speed >= kMinimumQuotientSpeed)) {
                wsprintfA(text, "---- GPM");
                return;
            }
            writeReading(text, "", kReadingForms, kReadingWidth, decideReading(divide(flow, speed)), " GPM");
            return;
        case Range: {
            if (!(speed > 0.0)) {
                wsprintfA(text, "----- NM");
                return;
            }
            const double q1 = readValue(FuelQuantity1Variable);
            const double q2 = readValue(FuelQuantity2Variable);
            const double q3 = readValue(FuelQuantity3Variable);
            const double fuelAboard = add(add(q1, q2), q3);
            writeReading(text, "", kRangeForms, kRangeWidth, decideRange(divide(multiply(speed, fuelAboard), flow)),
                         " NM");
            return;
        }
        case CostPerMile:
            if (!(speed >= kMinimumQuotientSpeed)) {
                wsprintfA(text, "$---- PM");
                return;
            }
            writeReading(text, "$", kReadingForms, kReadingWidth, decideReading(divide(add(flow, kCostOffset), speed)),
                         " PM");
            return;
        default:  // FuelFlow; displayMode never holds anything else
            writeReading(text, "", kReadingForms, kReadingWidth, decideReading(flow), " GPH");
            return;
    }
}

// Engine 1's flow as the host passed it, as two integer words: on the x87 a
// floating-point copy, made before the gauge's environment is in force,
// would already flag a subnormal or a signalling not-a-number under the
// host's. The words become a double once the gauge's arithmetic has begun.
struct ArgumentWords {
    uint32_t words[2];
};

// The readout itself, from engine 1's flow as the host passed it.
double computeReadout(const ArgumentWords& engine1) {
    callerEnvironment = enterGaugeArithmetic();
    const double speed = currentSpeed();
    const double flow = totalFlow(std::bit_cast<double>(engine1));
    composeReadout(ReadoutText.textBuffer, flow, speed);
    return leaveGaugeArithmeticReturning(callerEnvironment, flow);
}

}  // namespace

#if OXR_X87_ARITHMETIC

// The host pushes the double as two words, and the compiler would copy a
// double parameter through the x87 before the gauge's environment is in
// force; so the entry takes the two words, under the standard convention
// with the same 8 bytes of arguments, and updateReadout is only its name.
extern "C" double OXR_CALL updateReadoutFromWords(uint32_t low, uint32_t high) {
    return computeReadout(ArgumentWords{{low, high}});
}
__asm__(
    ".text\n"
    ".globl _updateReadout@8\n"
    "_updateReadout@8:\n"
    "\tjmp _updateReadoutFromWords@8\n");

#else

extern "C" double OXR_CALL updateReadout(double engine1Flow) {
    return computeReadout(std::bit_cast<ArgumentWords>(engine1Flow));
}

#endif

}  // namespace oxr
