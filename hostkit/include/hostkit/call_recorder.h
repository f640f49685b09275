// CallRecorder: a host kit that records every service call the gauge makes
// and returns a result of its own from each, so that a test sees whether the
// gauge passes it on. A host derives as
// `class MyHost : public CallRecorder<MyHost>` and keeps the calls where it
// likes: the recorder asks it for a place at each call's start (so that a call
// made inside another comes after it) and hands it the finished record, named
// and with the misbehaviour seen during the call, once the kit has played its
// part.
//
//   int beginCall();                            // a place, or -1 to drop it
//   void endCall(int place, const ServiceCall&);
#pragma once

#include <cstdint>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/host_variable.h"
#include "abi/module_records.h"
#include "hostkit/host_kit.h"

namespace oxr::hostkit {

// What each service returns to the gauge, by Service.
inline constexpr uint32_t kServiceResults[] = {
    0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x61, 0x58, 0x62, 0x63, 0x64,
};
static_assert(sizeof(kServiceResults) / sizeof(kServiceResults[0]) == kServiceCount, "a result for every service");
constexpr uint32_t serviceResult(Service s) { return kServiceResults[static_cast<int>(s)]; }

// An address argument as the host knows it.
enum class Address : uint8_t { None, Root, Gauge, Clicks, ImagePlus4, Other };
inline constexpr const char* kAddressNames[6] = {"-", "root", "gauge", "clicks", "image+4", "other"};

struct ServiceCall {
    Service service;
    Address first = Address::None;   // element root or click list
    Address second = Address::None;  // gauge descriptor
    Address third = Address::None;   // image record + 4
    uint32_t word = 0;               // installElements' and generateElements' word
    int32_t token = 0;               // the variable services' record's token
    uint8_t misbehaviours = 0;       // bit (1 << Misbehaviour::Kind) for each seen during the call
    GaugeRoutine routine{};          // WrongCallback: the routine the call was made from
};

// What the kit reported of a kind seen during the call, for describe().
inline Misbehaviour seenIn(const ServiceCall& call, Misbehaviour::Kind kind) {
    return {kind, call.token, call.service, call.routine};
}

template <class Host>
class CallRecorder : public HostKit<Host> {
    using Kit = HostKit<Host>;

public:
    using Kit::Kit;

    // Names an address argument: one of the module's records the host knows,
    // or another.
    Address nameOf(const void* address) const {
        if (address == nullptr) return Address::None;
        if (address == &this->gauge()) return Address::Gauge;
        if (address == this->rootElement()) return Address::Root;
        if (address == this->clickList()) return Address::Clicks;
        if (address == reinterpret_cast<const uint8_t*>(this->rootImageRecord()) + 4) return Address::ImagePlus4;
        return Address::Other;
    }

    // The services: each records its call around the kit's part.
#define OXR_RECORDED_SERVICE(name, Type, tag)                               \
    template <class... Arguments>                                           \
    uint32_t name(Arguments... arguments) {                                 \
        return recorded(                                                    \
            Service::name, [&] { Kit::name(arguments...); }, arguments...); \
    }
    OXR_HOST_SERVICES(OXR_RECORDED_SERVICE, OXR_NO_ENTRY)
#undef OXR_RECORDED_SERVICE

    // The kit's report of the gauge's misbehaviour goes into the call's record.
    void misbehaved(const Misbehaviour& m) {
        seen_ |= static_cast<uint8_t>(1u << m.kind);
        if (m.kind == Misbehaviour::WrongCallback) routine_ = m.routine;
    }
    // The caller is checked within the call's record (recorded), so that what
    // the check reports goes into it.
    void checkCaller(Service) {}

private:
    // Where each argument goes in the record: an element root or a click
    // list first, the descriptor second, the image record + 4 third; a word
    // and a variable record's token as they are.
    struct Addresses {
        const void* first = nullptr;
        const void* second = nullptr;
        const void* third = nullptr;
    };
    static void take(ServiceCall&, Addresses& a, ElementHeader* root) { a.first = root; }
    static void take(ServiceCall&, Addresses& a, ClickAreaRecord* list) { a.first = list; }
    static void take(ServiceCall&, Addresses& a, GaugeDescriptorRecord* gauge) { a.second = gauge; }
    static void take(ServiceCall&, Addresses& a, void* imagePlus4) { a.third = imagePlus4; }
    static void take(ServiceCall& call, Addresses&, uint32_t word) { call.word = word; }
    static void take(ServiceCall& call, Addresses&, HostVariable* variable) { call.token = variable->token; }

    // The addresses are named once the kit's part is done: the click list is
    // known from its installation on.
    template <class Part, class... Arguments>
    uint32_t recorded(Service service, Part&& part, Arguments... arguments) {
        Host& host = *static_cast<Host*>(this);
        const int place = host.beginCall();
        ServiceCall call{service};
        Addresses addresses;
        (take(call, addresses, arguments), ...);
        const uint8_t outer = seen_;
        const GaugeRoutine outerRoutine = routine_;
        seen_ = 0;
        routine_ = {};
        Kit::checkCaller(service);
        part();
        call.first = nameOf(addresses.first);
        call.second = nameOf(addresses.second);
        call.third = nameOf(addresses.third);
        call.misbehaviours = seen_;
        call.routine = routine_;
        seen_ = outer;
        routine_ = outerRoutine;
        if (place >= 0) host.endCall(place, call);
        return serviceResult(call.service);
    }

    uint8_t seen_ = 0;        // misbehaviour seen during the call being recorded
    GaugeRoutine routine_{};  // and the routine it was called from, when from the wrong one
};

}  // namespace oxr::hostkit
