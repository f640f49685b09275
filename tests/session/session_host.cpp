#include "session/session_host.h"

namespace session {

const char* const kServiceNames[kServiceCount] = {
    "queryElements",     "installElements",     "initializeElements", "updateElements",
    "generateElements",  "drawElements",        "killElements",       "installClickArea",
    "registerClickArea", "unregisterClickArea", "registerVariable",   "readVariable",
};
const char* const kAddressNames[6] = {"-", "root", "gauge", "clicks", "image+4", "other"};

namespace {
uint32_t resultOf(Service s) { return kServiceResults[static_cast<int>(s)]; }
}  // namespace

SessionHost::SessionHost(oxr::LinkageRecord* linkage, oxr::ImportList* imports)
    : Kit(*linkage, *imports, kTextBytes, kStale) {
    text_ = firstTextElement();
    // Every variable of the table is delivered from the start, as 0.
    for (int index = 0; index < kVariableCount; ++index) setValue(index, 0.0);
}

uint32_t SessionHost::elementCall(Service s, oxr::ElementHeader* root) {
    log(s).first = name(root);
    return resultOf(s);
}

uint32_t SessionHost::queryElements(oxr::ElementHeader* root) {
    Kit::queryElements(root);
    return elementCall(Service::QueryElements, root);
}

uint32_t SessionHost::installElements(oxr::ElementHeader* root, uint32_t word) {
    ServiceCall& call = log(Service::InstallElements);
    call.first = name(root);
    call.word = word;
    Kit::installElements(root, word);
    return resultOf(Service::InstallElements);
}

uint32_t SessionHost::initializeElements(oxr::ElementHeader* root) {
    Kit::initializeElements(root);
    return elementCall(Service::InitializeElements, root);
}

uint32_t SessionHost::updateElements(oxr::ElementHeader* root) {
    log(Service::UpdateElements).first = name(root);
    Kit::updateElements(root);
    return resultOf(Service::UpdateElements);
}

uint32_t SessionHost::generateElements(oxr::ElementHeader* root, uint32_t word) {
    ServiceCall& call = log(Service::GenerateElements);
    call.first = name(root);
    call.word = word;
    Kit::generateElements(root, word);
    return resultOf(Service::GenerateElements);
}

uint32_t SessionHost::drawElements(oxr::ElementHeader* root) {
    Kit::drawElements(root);
    return elementCall(Service::DrawElements, root);
}

uint32_t SessionHost::killElements(oxr::ElementHeader* root) {
    Kit::killElements(root);
    return elementCall(Service::KillElements, root);
}

uint32_t SessionHost::installClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge, void* image) {
    Kit::installClickArea(list, gauge, image);
    ServiceCall& call = log(Service::InstallClickArea);
    call.first = name(list);
    call.second = name(gauge);
    call.third = name(image);
    return resultOf(Service::InstallClickArea);
}

uint32_t SessionHost::clickCall(Service s, oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge) {
    ServiceCall& call = log(s);
    call.first = name(list);
    call.second = name(gauge);
    return resultOf(s);
}

uint32_t SessionHost::registerClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge) {
    Kit::registerClickArea(list, gauge);
    return clickCall(Service::RegisterClickArea, list, gauge);
}

uint32_t SessionHost::unregisterClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge) {
    Kit::unregisterClickArea(list, gauge);
    return clickCall(Service::UnregisterClickArea, list, gauge);
}

uint32_t SessionHost::registerVariable(oxr::HostVariable* variable) {
    log(Service::RegisterVariable).token = variable->token;
    Kit::registerVariable(variable);
    return resultOf(Service::RegisterVariable);
}

uint32_t SessionHost::readVariable(oxr::HostVariable* variable) {
    ServiceCall& call = log(Service::ReadVariable);
    call.token = variable->token;
    call.knownRecord = variables().isRegistered(variable);
    Kit::readVariable(variable);
    return resultOf(Service::ReadVariable);
}

Address SessionHost::name(const void* address) const {
    if (address == nullptr) return Address::None;
    if (address == &gauge()) return Address::Gauge;
    if (address == rootElement()) return Address::Root;
    if (address == clickList()) return Address::Clicks;
    if (address == reinterpret_cast<const uint8_t*>(rootImageRecord()) + 4) return Address::ImagePlus4;
    return Address::Other;
}

ServiceCall& SessionHost::log(Service service) {
    static ServiceCall spill;  // where calls beyond kMaxCalls go
    if (callCount_ >= kMaxCalls) {
        overflowed_ = true;
        spill = ServiceCall{service};
        return spill;
    }
    calls_[callCount_] = ServiceCall{service};
    return calls_[callCount_++];
}

bool SessionHost::click(uint32_t flags, bool filtered, int32_t& result) {
    if (clickList() == nullptr) return false;
    for (const oxr::ClickAreaRecord& r : oxr::hostkit::clickAreas(const_cast<oxr::ClickAreaRecord*>(clickList()))) {
        const oxr::ClickHandler handler = r.clickHandler;
        if (r.kind != oxr::ChildArea || handler == nullptr) continue;
        if (!Kit::click(flags, r.boxX + r.boxWidth / 2, r.boxY + r.boxHeight / 2, filtered)) return false;
        result = lastClickResult();
        return true;
    }
    return false;
}

}  // namespace session
