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

// The services in table order.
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
inline constexpr const char* kServiceNames[kServiceCount] = {
    "queryElements",     "installElements",     "initializeElements", "updateElements",
    "generateElements",  "drawElements",        "killElements",       "installClickArea",
    "registerClickArea", "unregisterClickArea", "registerVariable",   "readVariable",
};
// What each service returns to the gauge.
inline constexpr uint32_t kServiceResults[kServiceCount] = {
    0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x61, 0x58, 0x62, 0x63, 0x64,
};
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
};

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
    uint32_t queryElements(ElementHeader* root) {
        return recorded(
            {Service::QueryElements}, [&] { Kit::queryElements(root); }, root);
    }
    uint32_t installElements(ElementHeader* root, uint32_t word) {
        return recorded(
            {Service::InstallElements, {}, {}, {}, word}, [&] { Kit::installElements(root, word); }, root);
    }
    uint32_t initializeElements(ElementHeader* root) {
        return recorded(
            {Service::InitializeElements}, [&] { Kit::initializeElements(root); }, root);
    }
    uint32_t updateElements(ElementHeader* root) {
        return recorded(
            {Service::UpdateElements}, [&] { Kit::updateElements(root); }, root);
    }
    uint32_t generateElements(ElementHeader* root, uint32_t word) {
        return recorded(
            {Service::GenerateElements, {}, {}, {}, word}, [&] { Kit::generateElements(root, word); }, root);
    }
    uint32_t drawElements(ElementHeader* root) {
        return recorded(
            {Service::DrawElements}, [&] { Kit::drawElements(root); }, root);
    }
    uint32_t killElements(ElementHeader* root) {
        return recorded(
            {Service::KillElements}, [&] { Kit::killElements(root); }, root);
    }
    uint32_t installClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge, void* imagePlus4) {
        return recorded(
            {Service::InstallClickArea}, [&] { Kit::installClickArea(list, gauge, imagePlus4); }, list, gauge,
            imagePlus4);
    }
    uint32_t registerClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge) {
        return recorded(
            {Service::RegisterClickArea}, [&] { Kit::registerClickArea(list, gauge); }, list, gauge);
    }
    uint32_t unregisterClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge) {
        return recorded(
            {Service::UnregisterClickArea}, [&] { Kit::unregisterClickArea(list, gauge); }, list, gauge);
    }
    uint32_t registerVariable(HostVariable* variable) {
        return recorded({Service::RegisterVariable, {}, {}, {}, 0, variable->token},
                        [&] { Kit::registerVariable(variable); });
    }
    uint32_t readVariable(HostVariable* variable) {
        return recorded({Service::ReadVariable, {}, {}, {}, 0, variable->token}, [&] { Kit::readVariable(variable); });
    }

    // The kit's report of the gauge's misbehaviour goes into the call's record.
    void misbehaved(const Misbehaviour& m) { seen_ |= static_cast<uint8_t>(1u << m.kind); }

private:
    // The addresses are named once the kit's part is done: the click list is
    // known from its installation on.
    template <class Part>
    uint32_t recorded(ServiceCall call, Part&& part, const void* first = nullptr, const void* second = nullptr,
                      const void* third = nullptr) {
        Host& host = *static_cast<Host*>(this);
        const int place = host.beginCall();
        const uint8_t outer = seen_;
        seen_ = 0;
        part();
        call.first = nameOf(first);
        call.second = nameOf(second);
        call.third = nameOf(third);
        call.misbehaviours = seen_;
        seen_ = outer;
        if (place >= 0) host.endCall(place, call);
        return serviceResult(call.service);
    }

    uint8_t seen_ = 0;  // misbehaviour seen during the call being recorded
};

}  // namespace oxr::hostkit
