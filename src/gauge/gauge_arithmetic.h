// GaugeArithmetic: the bracket around the gauge's floating-point work.
//
// Constructing one takes the host's x87 environment and puts the gauge's in
// force; while it lives, every host service that the gauge calls goes through
// it, so that host code runs under the host's environment; finish gives the
// host's back, with the routine's result already loaded where the x87 returns
// it. Off the x87 (SSE doubles, WebAssembly) the bracket costs nothing.
#pragma once

#include "abi/host_variable.h"
#include "gauge/exported_records.h"
#include "gauge/x87_environment.h"

namespace oxr {

class GaugeArithmetic {
public:
    GaugeArithmetic() : host_(enterGaugeArithmetic()) {}
    GaugeArithmetic(const GaugeArithmetic&) = delete;
    GaugeArithmetic& operator=(const GaugeArithmetic&) = delete;

    // The host's readVariable on variable, run under the host's environment;
    // returns the value it wrote.
    double read(HostVariable& variable) {
        leaveGaugeArithmetic(host_);
        hostServices().readVariable(&variable);
        host_ = enterGaugeArithmetic();
        return variable.value;
    }

    // Ends the bracket of a routine that returns nothing.
    void finish() { leaveGaugeArithmetic(host_); }
    // Ends the bracket of a routine that returns result.
    double finish(double result) { return leaveGaugeArithmeticReturning(host_, result); }

private:
    X87Environment host_;  // the host's environment, taken on entry and after every service call
};

}  // namespace oxr
