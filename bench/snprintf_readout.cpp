#include "bench/snprintf_readout.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace bench {

namespace {

struct SnprintfGauge {
    const oxr::HostServices* services;
    oxr::TextElement* text;
    int32_t engineCount;
    Case mode;
    oxr::HostVariable alternateSpeed{32, {}, 0.0, {}};
    oxr::HostVariable flows[3] = {{172, {}, 0.0, {}}, {207, {}, 0.0, {}}, {242, {}, 0.0, {}}};
    oxr::HostVariable fuel[3] = {{304, {}, 0.0, {}}, {305, {}, 0.0, {}}, {303, {}, 0.0, {}}};
};
SnprintfGauge gauge{};

int32_t toInt(double x) {
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(x));
}

double read(oxr::HostVariable& v) {
    gauge.services->readVariable(&v);
    return v.value;
}

void reading(char (&out)[8], double x) {
    if (std::isfinite(x) && (x * 100.0 + 0.5 <= -1.0 || x + 0.5 >= 10000.0)) {
        std::snprintf(out, sizeof out, "****");
        return;
    }
    const int32_t b = toInt(x * 100.0 + 0.5);
    if (b / 100 < 10) {
        std::snprintf(out, sizeof out, "%d.%02d", b / 100, b % 100);
        return;
    }
    const int32_t c = toInt(x * 10.0 + 0.5);
    if (c / 10 < 100) {
        std::snprintf(out, sizeof out, "%2d.%d", c / 10, c % 10);
        return;
    }
    std::snprintf(out, sizeof out, "%4d", toInt(x + 0.5));
}

}  // namespace

void bindSnprintfReadout(BenchHost& host, const Case& c) {
    gauge.services = &host.services();
    gauge.text = &host.text();
    gauge.engineCount = toInt(host.values[267]);
    gauge.mode = c;
}

double snprintfReadout(double engine1Flow) {
    const double speed = gauge.mode.speedSource == 0 ? gauge.text->sourceVariables[1].value : read(gauge.alternateSpeed);
    double flow = engine1Flow;
    for (int engine = 2; engine <= 4 && gauge.engineCount >= engine; ++engine) flow += read(gauge.flows[engine - 2]);
    char* const text = gauge.text->textBuffer;
    char number[8];
    switch (gauge.mode.displayMode) {
        case 0:
            reading(number, flow);
            std::snprintf(text, 9, "%s GPH", number);
            break;
        case 1:
            if (!(speed >= 25.0)) {
                std::snprintf(text, 9, "---- GPM");
                break;
            }
            reading(number, flow / speed);
            std::snprintf(text, 9, "%s GPM", number);
            break;
        case 2: {
            if (!(speed > 0.0)) {
                std::snprintf(text, 9, "----- NM");
                break;
            }
            const double aboard = (read(gauge.fuel[0]) + read(gauge.fuel[1])) + read(gauge.fuel[2]);
            const double range = speed * aboard / flow + 0.5;
            // The numeric part first, then the text, as in the other modes.
            if (std::isfinite(range) && (range <= -1.0 || range >= 100000.0)) {
                std::snprintf(number, sizeof number, "*****");
            } else {
                std::snprintf(number, sizeof number, "%5d", toInt(range));
            }
            std::snprintf(text, 9, "%s NM", number);
            break;
        }
        default:
            if (!(speed >= 25.0)) {
                std::snprintf(text, 9, "$---- PM");
                break;
            }
            reading(number, (flow + 250.0) / speed);
            std::snprintf(text, 9, "$%s PM", number);
            break;
    }
    return flow;
}

}  // namespace bench
