// A substitute host for sessions: a tracer over the host kit that logs every
// call the gauge makes in a fixed-size log, delivers host variables from a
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
#include "hostkit/host_kit.h"
#include "session/session_input.h"

namespace session {

enum class Service : uint8_t {
    QueryElements,
    InstallElements,
    InitializeElements,
    UpdateElements,
    GenerateElements,
    DrawElements,
    KillElements,
    InstallClickArea,
    RegisterClickArea,
    UnregisterClickArea,
    RegisterVariable,
    ReadVariable,
};
inline constexpr int kServiceCount = 12;
extern const char* const kServiceNames[kServiceCount];
// What each service returns, so that pass-through can be seen.
inline constexpr uint32_t kServiceResults[kServiceCount] = {
    0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x61, 0x58, 0x62, 0x63, 0x64,
};

// An address argument as the host knows it.
enum class Address : uint8_t { None, Root, Gauge, Clicks, ImagePlus4, Other };
extern const char* const kAddressNames[6];

struct ServiceCall {
    Service service;
    Address first = Address::None;   // element root or click list
    Address second = Address::None;  // gauge descriptor
    Address third = Address::None;   // image record + 4
    uint32_t word = 0;               // installElements' and generateElements' word
    int32_t token = 0;               // the variable services' record's token
    bool knownRecord = true;         // readVariable: the record was registered before
};

class SessionHost : public oxr::hostkit::HostKit<SessionHost> {
    using Kit = oxr::hostkit::HostKit<SessionHost>;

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
    const ServiceCall* calls() const { return calls_; }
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

    // The services: each logs its call, then plays the kit's part.
    uint32_t queryElements(oxr::ElementHeader* root);
    uint32_t installElements(oxr::ElementHeader* root, uint32_t word);
    uint32_t initializeElements(oxr::ElementHeader* root);
    uint32_t updateElements(oxr::ElementHeader* root);
    uint32_t generateElements(oxr::ElementHeader* root, uint32_t word);
    uint32_t drawElements(oxr::ElementHeader* root);
    uint32_t killElements(oxr::ElementHeader* root);
    uint32_t installClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge, void* image);
    uint32_t registerClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge);
    uint32_t unregisterClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge);
    uint32_t registerVariable(oxr::HostVariable* variable);
    uint32_t readVariable(oxr::HostVariable* variable);

private:
    Address name(const void* address) const;
    ServiceCall& log(Service service);
    uint32_t elementCall(Service service, oxr::ElementHeader* root);
    uint32_t clickCall(Service service, oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge);

    oxr::TextElement* text_;
    ServiceCall calls_[kMaxCalls];
    int callCount_ = 0;
    bool overflowed_ = false;
};

}  // namespace session
