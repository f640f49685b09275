// What the gauge does that a panel would not expect, and the line every host
// reports it with. The lines of the kinds the page checks too are constants,
// so that its copy of them (web/core/host/gauge_host.js) is checked against these
// very texts.
#pragma once

#include <cstdint>
#include <string>

#include "hostkit/services.h"

namespace oxr::hostkit {

// A service call that a panel would not expect of a gauge.
struct Misbehaviour {
    enum Kind : uint8_t { ForeignDescriptor, NotImagePlus4, UninstalledClickList, UnregisteredRead, WrongCallback };
    Kind kind;
    int32_t token = 0;  // UnregisteredRead: the record's token
    // WrongCallback: the service, and the routine it was called from, which
    // its tag does not allow.
    Service service{};
    GaugeRoutine routine{};
};

// A kind's line: `before`, then for a kind that names a token, the token in
// decimal and `after`; `after` is null for a kind that names none.
struct MisbehaviourText {
    const char* before;
    const char* after;
};

// By Misbehaviour::Kind, up to WrongCallback, whose line names the service and
// the routines.
inline constexpr MisbehaviourText kMisbehaviourTexts[] = {
    {"installClickArea: not the loaded gauge's descriptor", nullptr},
    {"installClickArea: third argument is not the image record + 4", nullptr},
    {"registerClickArea: list was not installed", nullptr},
    {"readVariable: token ", " read before registerVariable"},
};
static_assert(sizeof(kMisbehaviourTexts) / sizeof(kMisbehaviourTexts[0]) == Misbehaviour::WrongCallback,
              "a line for every kind with a fixed one");

// The line a panel reports it with, e.g. "registerClickArea: list was not
// installed" or "drawElements: called from gaugeInstall, not from gaugeDraw".
inline std::string describe(const Misbehaviour& m) {
    if (m.kind == Misbehaviour::WrongCallback) {
        std::string line = std::string(nameOf(m.service)) + ": called from " + nameOf(m.routine) + ", not from ";
        const char* separator = "";
        for (int r = 0; r < kGaugeRoutineCount; ++r) {
            if (!mayBeCalledFrom(m.service, static_cast<GaugeRoutine>(r))) continue;
            line = line + separator + kGaugeRoutineNames[r];
            separator = " or ";
        }
        return line;
    }
    if (m.kind > Misbehaviour::WrongCallback) return "unknown misbehaviour";
    const MisbehaviourText& text = kMisbehaviourTexts[m.kind];
    if (text.after == nullptr) return text.before;
    return text.before + std::to_string(m.token) + text.after;
}

}  // namespace oxr::hostkit
