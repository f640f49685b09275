// Panel scripts: what a panel host does to a gauge, one step a line, played
// alike by the desk host's panel on the Linux module (panel_script_reference)
// and by the page's panel on the WebAssembly module (panel_script_player.mjs).
//
//   session NAME      a fresh load of the module
//   install BITS      the engine count's 64 bits (hex), then install
//   kill              kill
//   set TOKEN BITS    a host variable's value as its 64 bits (hex)
//   fail 0|1          the electrical failure off or on
//   update            one panel update: update, generate, draw
//   click WORD        a click in the middle of the gauge with this event word (hex)
//
// The trace has a line per session, per update ('readout' colour, returned
// flow bits, whether the text is shown) and per click (whether a handler took
// it, the colour and flags after it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxr::test {

enum class ScriptKind { Session, Install, Kill, Set, Fail, Update, Click };

struct ScriptStep {
    ScriptKind kind;
    int32_t token = 0;
    uint64_t bits = 0;  // Install: engine count, Set: value, Fail: 0 or 1, Click: event word
    std::string name;   // Session
};

// A generated session as a panel plays it: its values, installs, kills,
// updates and clicks; the times a session host stops delivering a variable
// become electrical failures switched on and off; callbacks a panel does not
// make alone are left out. Steps that need an installed gauge come only while it is.
std::vector<ScriptStep> scriptOfSession(const std::string& name, const std::vector<uint8_t>& session);

std::string scriptText(const std::vector<ScriptStep>& steps);

}  // namespace oxr::test
