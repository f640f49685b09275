#include "gauge/readout.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gauge/double_arithmetic.h"
#include "gauge/face.h"
#include "gauge/flight_data.h"
#include "gauge/format_reading.h"
#include "gauge/gauge_arithmetic.h"
#include "gauge/gauge_state.h"
#include "gauge/wsprintf.h"

namespace oxr {

namespace {

// Below this speed, in knots, the per-mile quotients show their dash texts.
constexpr double kMinimumQuotientSpeed = 25.0;
// Operating cost per hour added to the flow in CostPerMile, in the flow's units.
constexpr double kCostOffset = 250.0;

double currentSpeed(GaugeArithmetic& arithmetic) {
    if (speedSource == PrimarySpeed) {
        return ReadoutText.sourceVariables[1].value;
    }
    return arithmetic.read(AlternateSpeedVariable);
}

// Engine 1's flow plus engines 2, 3 and 4 as far as engineCount reaches,
// added in that order. Engine 1's flow alone is passed on quieted, as a sum
// would be.
double totalFlow(GaugeArithmetic& arithmetic, double engine1Flow) {
    if (engineCount < 2) {
        return quieted(engine1Flow);
    }
    double total = add(engine1Flow, arithmetic.read(Engine2FlowVariable));
    if (engineCount >= 3) {
        total = add(total, arithmetic.read(Engine3FlowVariable));
        if (engineCount >= 4) {
            total = add(total, arithmetic.read(Engine4FlowVariable));
        }
    }
    return total;
}

// Copies a label and its terminator behind the numeric part.
template <std::size_t LabelBytes>
void writeLabel(char* at, const char (&label)[LabelBytes]) {
    std::memcpy(at, label, LabelBytes);
}

// Writes the readout of the current mode into text: at most 1 + 5 + 4
// characters, 8 in every readout, with one wsprintfA call.
void composeReadout(GaugeArithmetic& arithmetic, char* text, double flow, double speed) {
    switch (displayMode) {
        case FuelPerMile:
            if (!(speed >= kMinimumQuotientSpeed)) {
                wsprintfA(text, "---- GPM");
                return;
            }
            formatReading(text, divide(flow, speed));
            writeLabel(text + kReadingWidth, " GPM");
            return;
        case Range: {
            if (!(speed > 0.0)) {
                wsprintfA(text, "----- NM");
                return;
            }
            const double q1 = arithmetic.read(FuelQuantity1Variable);
            const double q2 = arithmetic.read(FuelQuantity2Variable);
            const double q3 = arithmetic.read(FuelQuantity3Variable);
            const double fuelAboard = add(add(q1, q2), q3);
            formatRangeNumber(text, divide(multiply(speed, fuelAboard), flow));
            writeLabel(text + kRangeWidth, " NM");
            return;
        }
        case CostPerMile:
            if (!(speed >= kMinimumQuotientSpeed)) {
                wsprintfA(text, "$---- PM");
                return;
            }
            text[0] = '$';
            formatReading(text + 1, divide(add(flow, kCostOffset), speed));
            writeLabel(text + 1 + kReadingWidth, " PM");
            return;
        default:  // FuelFlow; displayMode never holds anything else
            formatReading(text, flow);
            writeLabel(text + kReadingWidth, " GPH");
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
    GaugeArithmetic arithmetic;
    const double speed = currentSpeed(arithmetic);
    const double flow = totalFlow(arithmetic, std::bit_cast<double>(engine1));
    composeReadout(arithmetic, ReadoutText.textBuffer, flow, speed);
    return arithmetic.finish(flow);
}

}  // namespace

#if OXR_X87_ARITHMETIC

// The entry that updateReadout's name stands for on the x87: the host pushes
// the double as two words, and the compiler would copy a double parameter
// through the x87 before the gauge's environment is in force, so the entry
// (update_readout_entry_i386.S) jumps here, where the same 8 bytes of
// arguments, under the standard convention, are taken as two words.
extern "C" double OXR_CALL updateReadoutFromWords(uint32_t low, uint32_t high) {
    return computeReadout(ArgumentWords{{low, high}});
}

#else

extern "C" double OXR_CALL updateReadout(double engine1Flow) {
    return computeReadout(std::bit_cast<ArgumentWords>(engine1Flow));
}

#endif

}  // namespace oxr
