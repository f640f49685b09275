// A substitute host that records every service call the gauge makes, one
// readable line each, through the host kit's call recorder.
//
// It hands the text element a buffer of exactly 9 bytes followed by guard
// bytes, filled with a stale mark before each update; it has no bitmaps, so
// its image records give sizes of 0 and a zero parent click box does not
// limit the child areas; and every
// call into the gauge goes through gauge_calls.h, checked where the platform
// allows. It reaches the gauge only through the two exported records, so it
// drives the linked-in gauge and a loaded module alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/module_records.h"
#include "hostkit/call_recorder.h"
#include "hostkit/host_kit.h"
#include "support/gauge_calls.h"

namespace oxr::test {

class RecordingHost : public hostkit::CallRecorder<RecordingHost> {
    using Kit = hostkit::CallRecorder<RecordingHost>;

public:
    static constexpr std::size_t kTextBytes = 9;  // 8 characters and the terminator
    static constexpr char kStale = '#';           // fills the buffer before each update

    // Writes the service table into imports; the gauge found through linkage.
    RecordingHost(LinkageRecord* linkage, ImportList* imports);

    // The value readVariable and the source refresh deliver for a token.
    void setVariable(int32_t token, double value) { variables().set(token, value); }

    ImageElement& bezel() const { return hostkit::asImage(*rootElement()); }
    TextElement& text() const { return *firstTextElement(); }

    // Calls the handler of the child area that takes a click at (x, y), as a
    // host does for an event in its mask; false when no handler was called.
    bool click(uint32_t flags, int32_t x = 76, int32_t y = 30) { return Kit::click(flags, x, y); }

    // What the gauge wrote through textBuffer at the last update.
    std::string readout() const;
    double lastTotalFlow() const { return lastTextResult(); }
    bool guardIntact() const { return textBuffer().guardIntact(); }
    // The host's record of the loaded bezel image, whose address it writes
    // into the bezel element at install.
    const void* imageRecord() const { return rootImageRecord(); }

    // The calls recorded so far, one line each, e.g. "readVariable(172)" or
    // "installClickArea(clicks, gauge, image+4)"; the log starts afresh.
    std::vector<std::string> takeCalls();

    // Where the call recorder keeps each call.
    int beginCall();
    void endCall(int place, const hostkit::ServiceCall& call) { calls_[place] = call; }

    // Calls into the gauge, checked where the platform allows.
    static void callModule(ModuleRoutine routine) { test::callModule(routine); }
    static uint32_t callGauge(GaugeCallback callback) { return test::callGauge(callback); }
    static uint32_t callGauge(GaugeWordCallback callback, uint32_t word) { return test::callGauge(callback, word); }
    static double callText(TextUpdateCallback callback, double value) { return test::callText(callback, value); }
    static int32_t callClick(ClickHandler handler, void* point, uint32_t flags) {
        return test::callClick(handler, point, flags);
    }

private:
    std::vector<hostkit::ServiceCall> calls_;
};

}  // namespace oxr::test
