// A substitute host that records every service call the gauge makes, one
// readable line each, over the host kit's part of each service.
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
#include "hostkit/host_kit.h"
#include "support/gauge_calls.h"

namespace oxr::testing {

class RecordingHost : public hostkit::HostKit<RecordingHost> {
    using Kit = hostkit::HostKit<RecordingHost>;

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

    // One line per service call, e.g. "readVariable(172)".
    std::vector<std::string> calls;
    // The calls recorded so far; the log starts afresh.
    std::vector<std::string> takeCalls();

    // Results the services return, so pass-through can be checked.
    static constexpr uint32_t kQueryResult = 0x51;
    static constexpr uint32_t kInstallElementsResult = 0x52;
    static constexpr uint32_t kInitializeResult = 0x53;
    static constexpr uint32_t kUpdateResult = 0x54;
    static constexpr uint32_t kGenerateResult = 0x55;
    static constexpr uint32_t kDrawResult = 0x56;
    static constexpr uint32_t kKillResult = 0x57;
    static constexpr uint32_t kRegisterClickResult = 0x58;
    static constexpr uint32_t kInstallClickResult = 0x61;
    static constexpr uint32_t kUnregisterClickResult = 0x62;
    static constexpr uint32_t kRegisterVariableResult = 0x63;
    static constexpr uint32_t kReadVariableResult = 0x64;

    // The services: each notes its call, then plays the kit's part.
    uint32_t queryElements(ElementHeader* root);
    uint32_t installElements(ElementHeader* root, uint32_t word);
    uint32_t initializeElements(ElementHeader* root);
    uint32_t updateElements(ElementHeader* root);
    uint32_t generateElements(ElementHeader* root, uint32_t word);
    uint32_t drawElements(ElementHeader* root);
    uint32_t killElements(ElementHeader* root);
    uint32_t installClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge, void* image);
    uint32_t registerClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge);
    uint32_t unregisterClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge);
    uint32_t registerVariable(HostVariable* variable);
    uint32_t readVariable(HostVariable* variable);

    // Calls into the gauge, checked where the platform allows.
    static void callModule(ModuleRoutine routine) { testing::callModule(routine); }
    static uint32_t callGauge(GaugeCallback callback) { return testing::callGauge(callback); }
    static uint32_t callGauge(GaugeWordCallback callback, uint32_t word) { return testing::callGauge(callback, word); }
    static double callText(TextUpdateCallback callback, double value) { return testing::callText(callback, value); }
    static int32_t callClick(ClickHandler handler, void* point, uint32_t flags) {
        return testing::callClick(handler, point, flags);
    }

private:
    std::string name(const void* address) const;
    void note(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace oxr::testing
