// A substitute host that records every service call the gauge makes.
//
// It plays the host's part as the gauge relies on it: it delivers variables by
// token, writes its image record into the bezel at install, hands the text
// element a buffer of exactly 9 bytes followed by guard bytes, refreshes the
// text's source variables and calls its update callback, and calls the
// registered click handler. It reaches the gauge only through the two
// exported records, so it drives the linked-in gauge and a loaded module alike.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/module_records.h"
#include "abi/host_services.h"

namespace oxr::testing {

class RecordingHost {
public:
    static constexpr std::size_t kTextBytes = 9;    // 8 characters and the terminator
    static constexpr std::size_t kGuardBytes = 16;  // must stay kGuard
    static constexpr char kGuard = '\x5A';
    static constexpr char kStale = '#';  // fills the buffer before each update

    // Writes the service table into imports; the gauge found through linkage.
    RecordingHost(LinkageRecord* linkage, ImportList* imports);
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The value readVariable and the source refresh deliver for a token.
    void setVariable(int32_t token, double value) { values_[token] = value; }

    GaugeDescriptorRecord& gauge() const { return *gauge_; }
    ImageElement& bezel() const;
    TextElement& text() const;

    // Gauge callbacks through the descriptor, as the host calls them.
    uint32_t query();
    uint32_t install(uint32_t word = 0);
    uint32_t initialize();
    uint32_t update();  // then readout() holds the text
    uint32_t generate(uint32_t word);
    uint32_t draw();
    uint32_t kill();
    // Calls the registered child area's handler with an event word, as a host
    // does for a click inside the child box whose event is in its mask;
    // returns false when no handler would be called.
    bool click(uint32_t flags, int32_t x = 76, int32_t y = 30);

    // The click-area list the gauge installed, or null.
    const ClickAreaRecord* clickList() const { return clickList_; }

    // What the gauge wrote through textBuffer at the last update.
    std::string readout() const;
    double lastTotalFlow() const { return lastTotalFlow_; }
    bool guardIntact() const;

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

    // The host's record of the loaded bezel image, whose address it writes
    // into the bezel element at install.
    std::array<uint32_t, 4> imageRecord{};

private:
    friend struct Services;
    std::string name(const void* address) const;
    void note(std::string line) { calls.push_back(std::move(line)); }
    void refreshAndCallText(TextElement& text);

    ImportList* imports_;
    GaugeDescriptorRecord* gauge_;
    HostServices table_{};
    std::map<int32_t, double> values_;
    std::set<const HostVariable*> registered_;
    const ClickAreaRecord* clickList_ = nullptr;
    bool clickRegistered_ = false;
    std::array<char, kTextBytes + kGuardBytes> buffer_{};
    double lastTotalFlow_ = 0.0;
};

}  // namespace oxr::testing
