// gaugehost: loads the gauge module, flies it through a short built-in
// sequence of flight data and prints one line per panel update: the time,
// the readout and its colour.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/gaugehost/panel_host.h"

namespace {

struct Step {
    const char* phase;
    double flowPerEngine;  // gallons per hour
    double speed;          // knots, token 61
    double alternateSpeed; // knots, token 32
    double fuel[3];        // gallons, tokens 304, 305, 303
    uint32_t click;        // event word delivered after the update, or 0
};

constexpr uint32_t kLeft = 0x20000000u;
constexpr uint32_t kRight = 0x80000000u;

// A twin: engines off, start, climb, cruise; clicks through every mode and
// once to the alternate speed.
constexpr Step kFlight[] = {
    {"engines off", 0.0, 0.0, 0.0, {40, 40, 0}, 0},
    {"start", 2.4, 0.0, 0.0, {40, 40, 0}, kLeft},
    {"start", 2.6, 0.0, 0.0, {40, 40, 0}, kLeft},
    {"start", 2.6, 0.0, 0.0, {40, 40, 0}, kLeft},
    {"start", 2.6, 0.0, 0.0, {40, 40, 0}, kLeft},
    {"climb", 14.2, 95.0, 92.0, {39, 39, 0}, 0},
    {"climb", 14.2, 105.0, 101.0, {38, 38, 0}, kLeft},
    {"climb", 14.0, 110.0, 106.0, {37, 37, 0}, kLeft},
    {"climb", 13.8, 112.0, 108.0, {36, 36, 0}, kLeft},
    {"cruise", 10.5, 150.0, 146.0, {35, 35, 0}, kRight},
    {"cruise", 10.5, 150.0, 146.0, {35, 35, 0}, kLeft},
    {"cruise", 10.4, 151.0, 147.0, {34, 34, 0}, kLeft},
    {"cruise", 10.4, 151.0, 147.0, {34, 34, 0}, kLeft},
    {"cruise", 10.4, 151.0, 147.0, {34, 34, 0}, 0},
};

std::string defaultModulePath(const char* argv0) {
    std::string dir(argv0);
    const auto slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    return dir + "/OXR.Frugalyzer.so";
}

const char* colorName(uint32_t color) {
    if (color == 0x0000FFu) return "red";
    if (color == 0x00F54Bu) return "green";
    return "other";
}

}  // namespace

int main(int argc, char** argv) {
    std::string modulePath = defaultModulePath(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
            modulePath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: gaugehost [--module FILE]\n");
            return 2;
        }
    }
    gaugehost::PanelHost host(modulePath);
    if (!host.ok()) {
        std::fprintf(stderr, "gaugehost: %s\n", host.error().c_str());
        return 1;
    }
    host.setVariable(267, 2);  // engines
    host.start(0);
    int update = 0;
    for (const Step& step : kFlight) {
        host.setVariable(137, step.flowPerEngine);
        host.setVariable(172, step.flowPerEngine);
        host.setVariable(61, step.speed);
        host.setVariable(32, step.alternateSpeed);
        host.setVariable(304, step.fuel[0]);
        host.setVariable(305, step.fuel[1]);
        host.setVariable(303, step.fuel[2]);
        host.panelUpdate();
        std::printf("%3d  %-11s  \"%s\"  %s\n", update++, step.phase, host.readout(), colorName(host.textColor()));
        if (step.click != 0) host.click(step.click, 76, 30);
    }
    host.stop();
    return 0;
}
