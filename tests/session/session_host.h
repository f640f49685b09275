// A substitute host for sessions: a tracer over the host kit's call recorder
// that keeps every call the gauge makes in a fixed-size log, delivers host variables from a
// table (each of which the host may stop filling), and hands the text element
// a 9-byte buffer followed by guard bytes, filled with a stale mark before
// each update. It reaches the gauge only through the two exported records, so
// it drives the linked-in gauge (the fuzzer) and a loaded module (the
// differential run) alike, on 64-bit Linux and 32-bit Windows. One host at a
// time: the services find it through the kit's trampolines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/host_services.h"
#include "abi/module_records.h"
#include "hostkit/call_recorder.h"
#include "hostkit/host_kit.h"
#include "session/session_input.h"

namespace oxr::test {

class SessionHost : public oxr::hostkit::CallRecorder<SessionHost> {
    using Kit = oxr::hostkit::CallRecorder<SessionHost>;

public:
    static constexpr size_t kTextBytes = 9;  // 8 characters and the terminator
    static constexpr size_t kGuardBytes = oxr::hostkit::TextBuffer::kGuardBytes;
    static constexpr char kStale = '#';   // fills the text bytes before each update
    static constexpr int kMaxCalls = 32;  // far more than any one gauge call makes

    // Writes the service table into imports; the gauge is found through linkage.
    SessionHost(oxr::LinkageRecord* linkage, oxr::ImportList* imports);

    // The host's variable table, by session index (kVariableTokens).
    void setValue(int index, double value) { variables().set(kVariableTokens[index], value); }
    double value(int index) const { return variables().value(kVariableTokens[index]); }
    void toggleDelivery(int index) { variables().setDelivering(kVariableTokens[index], !delivering(index)); }
    bool delivering(int index) const { return variables().delivering(kVariableTokens[index]); }

    // Calls the handler of the child area at the centre of the first child
    // area with a handler, as a host does for a click there: only for events
    // in its mask when filtered, for any event word otherwise. False if no
    // handler was called; result: the handler's.
    bool click(uint32_t flags, bool filtered, int32_t& result);

    // Service calls since clearCalls.
    const oxr::hostkit::ServiceCall* calls() const { return calls_; }
    int callCount() const { return callCount_; }
    bool callsOverflowed() const { return overflowed_; }
    void clearCalls() {
        callCount_ = 0;
        overflowed_ = false;
    }

    // The text buffer as the last update left it: kTextBytes, then the guard.
    const uint8_t* textBytes() const { return reinterpret_cast<const uint8_t*>(textBuffer().data()); }
    bool guardIntact() const { return textBuffer().guardIntact(); }
    double lastFlow() const { return lastTextResult(); }

    oxr::TextElement& text() const { return *text_; }

    // Where the call recorder keeps each call: the log, or nowhere once it
    // is full.
    int beginCall();
    void endCall(int place, const oxr::hostkit::ServiceCall& call) { calls_[place] = call; }

private:
    oxr::TextElement* text_;
    oxr::hostkit::ServiceCall calls_[kMaxCalls];
    int callCount_ = 0;
    bool overflowed_ = false;
};

}  // namespace oxr::test
