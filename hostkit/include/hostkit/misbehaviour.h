// What the gauge does that a panel would not expect, and the line every host
// reports it with. The lines are constants, so that the page's copy of them
// (web/core/panel_host.js) is checked against these very texts.
#pragma once

#include <cstdint>
#include <string>

namespace oxr::hostkit {

// A service call that a panel would not expect of a gauge.
struct Misbehaviour {
    enum Kind : uint8_t { ForeignDescriptor, NotImagePlus4, UninstalledClickList, UnregisteredRead };
    Kind kind;
    int32_t token = 0;  // UnregisteredRead: the record's token
};

// A kind's line: `before`, then for a kind that names a token, the token in
// decimal and `after`; `after` is null for a kind that names none.
struct MisbehaviourText {
    const char* before;
    const char* after;
};

// By Misbehaviour::Kind.
inline constexpr MisbehaviourText kMisbehaviourTexts[] = {
    {"installClickArea: not the loaded gauge's descriptor", nullptr},
    {"installClickArea: third argument is not the image record + 4", nullptr},
    {"registerClickArea: list was not installed", nullptr},
    {"readVariable: token ", " read before registerVariable"},
};
static_assert(sizeof(kMisbehaviourTexts) / sizeof(kMisbehaviourTexts[0]) == Misbehaviour::UnregisteredRead + 1,
              "a line for every kind");

// The line a panel reports it with, e.g. "registerClickArea: list was not
// installed".
inline std::string describe(const Misbehaviour& m) {
    if (m.kind > Misbehaviour::UnregisteredRead) return "unknown misbehaviour";
    const MisbehaviourText& text = kMisbehaviourTexts[m.kind];
    if (text.after == nullptr) return text.before;
    return text.before + std::to_string(m.token) + text.after;
}

}  // namespace oxr::hostkit
