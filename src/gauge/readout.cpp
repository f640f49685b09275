#include "gauge/readout.h"

#include <cstdint>

#include "face/face_elements.h"
#include "gauge/double_arithmetic.h"
#include "gauge/flight_data.h"
#include "gauge/format_reading.h"
#include "gauge/gauge_state.h"
#include "gauge/truncate_to_int.h"
#include "host/host_services.h"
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
// added in that order.
double totalFlow(double engine1Flow) {
    double total = engine1Flow;
    if (engineCount >= 2) {
        total = add(total, readValue(Engine2FlowVariable));
        if (engineCount >= 3) {
            total = add(total, readValue(Engine3FlowVariable));
            if (engineCount >= 4) {
                total = add(total, readValue(Engine4FlowVariable));
            }
        }
    }
    return total;
}

// Writes the readout of the current mode into text; at most 8 characters.
void composeReadout(char* text, double flow, double speed) {
    NumericPart number;
    switch (displayMode) {
        case FuelPerMile:
            if (!(speed >= kMinimumQuotientSpeed)) {
                wsprintfA(text, "---- GPM");
                return;
            }
            formatReading(number, divide(flow, speed));
            wsprintfA(text, "%s GPM", number);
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
            formatRangeNumber(number, divide(multiply(speed, fuelAboard), flow));
            wsprintfA(text, "%s NM", number);
            return;
        }
        case CostPerMile:
            if (!(speed >= kMinimumQuotientSpeed)) {
                wsprintfA(text, "$---- PM");
                return;
            }
            formatReading(number, divide(add(flow, kCostOffset), speed));
            wsprintfA(text, "$%s PM", number);
            return;
        default:  // FuelFlow; displayMode never holds anything else
            formatReading(number, flow);
            wsprintfA(text, "%s GPH", number);
            return;
    }
}

}  // namespace

double OXR_CALL updateReadout(double engine1Flow) {
    callerEnvironment = enterGaugeArithmetic();
    const double speed = currentSpeed();
    const double flow = totalFlow(engine1Flow);
    composeReadout(ReadoutText.textBuffer, flow, speed);
    leaveGaugeArithmetic(callerEnvironment);
    return flow;
}

}  // namespace oxr
