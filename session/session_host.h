// A substitute host for sessions: a service table that logs every call the
// gauge makes in a fixed-size buffer, delivers host variables from a table
// (each of which the host may stop filling), and hands the text element a
// 9-byte buffer followed by guard bytes. It reaches the gauge only through the
// two exported records, so it drives the linked-in gauge (the fuzzer) and a
// loaded module (the differential run) alike, on 64-bit Linux and 32-bit
// Windows. One host at a time: the services find it through a global.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/module_records.h"
#include "abi/host_services.h"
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

class SessionHost {
public:
    static constexpr size_t kTextBytes = 9;    // 8 characters and the terminator
    static constexpr size_t kGuardBytes = 16;  // must stay kGuard
    static constexpr uint8_t kGuard = 0x5A;
    static constexpr uint8_t kStale = '#';     // fills the text bytes before each update
    static constexpr int kMaxCalls = 32;       // far more than any one gauge call makes

    // Writes the service table into imports; the gauge is found through linkage.
    SessionHost(oxr::LinkageRecord* linkage, oxr::ImportList* imports);
    ~SessionHost();
    SessionHost(const SessionHost&) = delete;
    SessionHost& operator=(const SessionHost&) = delete;

    // The host's variable table, by session index (kVariableTokens).
    void setValue(int index, double value) { values_[index] = value; }
    double value(int index) const { return values_[index]; }
    void toggleDelivery(int index) { delivering_[index] = !delivering_[index]; }
    bool delivering(int index) const { return delivering_[index]; }

    // Gauge callbacks through the descriptor.
    uint32_t install(uint32_t word) { return gauge_->install(word); }
    uint32_t kill() { return gauge_->kill(); }
    uint32_t query() { return gauge_->query(); }
    uint32_t initialize() { return gauge_->initialize(); }
    uint32_t update() { return gauge_->update(); }  // refreshes the text
    uint32_t generate(uint32_t word) { return gauge_->generate(word); }
    uint32_t draw() { return gauge_->draw(); }  // marks the text as on screen
    // Calls the registered child area's handler, as a host does for a click
    // inside its box: only for events in its mask when filtered, for any event
    // word otherwise. False if no handler was called; result: the handler's.
    bool click(uint32_t flags, bool filtered, int32_t& result);

    // Service calls since clearCalls.
    const ServiceCall* calls() const { return calls_; }
    int callCount() const { return callCount_; }
    bool callsOverflowed() const { return overflowed_; }
    void clearCalls() { callCount_ = 0; overflowed_ = false; }

    // The text buffer as the last update left it: kTextBytes, then the guard.
    const uint8_t* textBytes() const { return buffer_; }
    bool guardIntact() const;
    double lastFlow() const { return lastFlow_; }

    oxr::TextElement& text() const { return *text_; }
    oxr::GaugeDescriptorRecord& gauge() const { return *gauge_; }
    const oxr::ClickAreaRecord* clickList() const { return clickList_; }

private:
    friend struct SessionServices;
    Address name(const void* address) const;
    ServiceCall& log(Service service);
    int indexOf(int32_t token) const;
    void refreshAndCallText();

    oxr::ImportList* imports_;
    oxr::GaugeDescriptorRecord* gauge_;
    oxr::ImageElement* bezel_;
    oxr::TextElement* text_;
    oxr::HostServices table_{};
    double values_[kVariableCount] = {};
    bool delivering_[kVariableCount] = {true, true, true, true, true, true, true, true, true, true};
    const oxr::HostVariable* registered_[16] = {};
    int registeredCount_ = 0;
    const oxr::ClickAreaRecord* clickList_ = nullptr;
    bool clicksRegistered_ = false;
    uint32_t imageRecord_[4] = {};
    ServiceCall calls_[kMaxCalls];
    int callCount_ = 0;
    bool overflowed_ = false;
    uint8_t buffer_[kTextBytes + kGuardBytes] = {};
    double lastFlow_ = 0.0;
};

}  // namespace session
