// The host kit's misbehaviour lines as a WebAssembly module sees them, by the
// names that web/core/host/gauge_host.js's Misbehaviour gives their kinds: a table
// of {name, before, after} entries from the kit's own table of lines (`after`
// null for a line that names no token), ended by a null name. Built for wasm32
// by the wasm preset and exported as MisbehaviourTexts;
// tests/web/core/misbehaviour_texts.test.mjs compares it with gauge_host.js,
// both ways.
#include "hostkit/misbehaviour.h"

namespace {

using oxr::hostkit::kMisbehaviourTexts;
using oxr::hostkit::Misbehaviour;

struct TextEntry {
    const char* name;  // gauge_host.js's name of the kind
    const char* before;
    const char* after;
};

constexpr TextEntry entry(const char* name, Misbehaviour::Kind kind) {
    return {name, kMisbehaviourTexts[kind].before, kMisbehaviourTexts[kind].after};
}

}  // namespace

extern "C" constinit const TextEntry MisbehaviourTexts[] = {
    entry("foreignDescriptor", Misbehaviour::ForeignDescriptor),
    entry("notImagePlus4", Misbehaviour::NotImagePlus4),
    entry("uninstalledClickList", Misbehaviour::UninstalledClickList),
    entry("unregisteredRead", Misbehaviour::UnregisteredRead),
    {nullptr, nullptr, nullptr},
};
// The page checks no service's caller: its lines are those of the other kinds.
static_assert(sizeof(MisbehaviourTexts) / sizeof(TextEntry) == Misbehaviour::WrongCallback + 1,
              "every kind with a fixed line once, and the end");
