/*
 * Plays the host to one gauge. The constructor finds the gauge's records and puts a service table
 * into its import list; the callbacks then run gauge code, which calls back into SessionServices.
 * Those static functions reach the host through the global current, log each call with its
 * addresses turned into Address values, and return a fixed result per service. An update also
 * refreshes the text's variables and runs the text callback on a guarded buffer. Clicks are
 * delivered only between registration and unregistration of the installed list.
 */
#include "session/session_host.h"

#include <cstring>

namespace session {

// In the order of Service, so that a service's number indexes its name.
const char* const kServiceNames[kServiceCount] = {
    "queryElements",    "installElements",  "initializeElements",  "updateElements",
    "generateElements", "drawElements",     "killElements",        "installClickArea",
    "registerClickArea", "unregisterClickArea", "registerVariable", "readVariable",
};
// In the order of Address.
const char* const kAddressNames[6] = {"-", "root", "gauge", "clicks", "image+4", "other"};

namespace {
// The services take no context argument, so this is their only way to the host. It is set by the
// constructor and null again after the destructor.
SessionHost* current = nullptr;

// For example, InstallClickArea is number 7 and returns 0x61.
uint32_t resultOf(Service s) { return kServiceResults[static_cast<int>(s)]; }
}  // namespace

// The service table's entries: each logs its call and plays the host's part.
struct SessionServices {
    static uint32_t OXR_CALL elementCall(Service s, oxr::ElementHeader* root) {
        current->log(s).first = current->name(root);
        return resultOf(s);
    }
    static uint32_t OXR_CALL queryElements(oxr::ElementHeader* root) {
        return elementCall(Service::QueryElements, root);
    }
    static uint32_t OXR_CALL installElements(oxr::ElementHeader* root, uint32_t word) {
        ServiceCall& call = current->log(Service::InstallElements);
        call.first = current->name(root);
        call.word = word;
        // Gives the gauge an address the host can recognise later: name reports the place 4 bytes
        // into this record as ImagePlus4.
        current->bezel_->loadedImage = current->imageRecord_;
        return resultOf(Service::InstallElements);
    }
    static uint32_t OXR_CALL initializeElements(oxr::ElementHeader* root) {
        return elementCall(Service::InitializeElements, root);
    }
    static uint32_t OXR_CALL updateElements(oxr::ElementHeader* root) {
        // Logged before the text callback runs, so that any readVariable call it makes comes after
        // this entry in the log.
        current->log(Service::UpdateElements).first = current->name(root);
        current->refreshAndCallText();
        return resultOf(Service::UpdateElements);
    }
    static uint32_t OXR_CALL generateElements(oxr::ElementHeader* root, uint32_t word) {
        ServiceCall& call = current->log(Service::GenerateElements);
        call.first = current->name(root);
        call.word = word;
        return resultOf(Service::GenerateElements);
    }
    static uint32_t OXR_CALL drawElements(oxr::ElementHeader* root) {
        // The host draws the text now and marks it as on screen.
        current->text_->header.imageFlags |= oxr::kImageOnScreen;
        return elementCall(Service::DrawElements, root);
    }
    static uint32_t OXR_CALL killElements(oxr::ElementHeader* root) {
        return elementCall(Service::KillElements, root);
    }
    static uint32_t OXR_CALL installClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge,
                                              void* image) {
        // Stored before the logging below, because name recognises a click list only by comparing
        // it with clickList_.
        current->clickList_ = list;
        ServiceCall& call = current->log(Service::InstallClickArea);
        call.first = current->name(list);
        call.second = current->name(gauge);
        call.third = current->name(image);
        return resultOf(Service::InstallClickArea);
    }
    static uint32_t OXR_CALL clickCall(Service s, oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge) {
        ServiceCall& call = current->log(s);
        call.first = current->name(list);
        call.second = current->name(gauge);
        return resultOf(s);
    }
    static uint32_t OXR_CALL registerClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge) {
        // Only the list given to installClickArea turns clicks on; registering a different one
        // turns them off.
        current->clicksRegistered_ = list == current->clickList_;
        return clickCall(Service::RegisterClickArea, list, gauge);
    }
    static uint32_t OXR_CALL unregisterClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge) {
        current->clicksRegistered_ = false;
        return clickCall(Service::UnregisterClickArea, list, gauge);
    }
    static uint32_t OXR_CALL registerVariable(oxr::HostVariable* variable) {
        SessionHost& host = *current;
        host.log(Service::RegisterVariable).token = variable->token;
        bool known = false;
        // Records are compared by address, not by token. A repeated registration is logged but
        // takes no second place among the 16.
        for (int i = 0; i < host.registeredCount_; ++i) known = known || host.registered_[i] == variable;
        if (!known && host.registeredCount_ < 16) host.registered_[host.registeredCount_++] = variable;
        return resultOf(Service::RegisterVariable);
    }
    static uint32_t OXR_CALL readVariable(oxr::HostVariable* variable) {
        SessionHost& host = *current;
        ServiceCall& call = host.log(Service::ReadVariable);
        call.token = variable->token;
        // The field defaults to true for the other services, so it has to be cleared before the
        // search.
        call.knownRecord = false;
        for (int i = 0; i < host.registeredCount_; ++i) call.knownRecord = call.knownRecord || host.registered_[i] == variable;
        const int index = host.indexOf(variable->token);
        // With delivery off, or for an unknown token, the record keeps its old value, while the
        // call still returns its usual result.
        if (index >= 0 && host.delivering_[index]) variable->value = host.values_[index];
        return resultOf(Service::ReadVariable);
    }
};

// Expects the bezel as the first element of the first gauge, and the text as the first element
// over the bezel; these links are followed without a test for null.
SessionHost::SessionHost(oxr::LinkageRecord* linkage, oxr::ImportList* imports)
    : imports_(imports), gauge_(linkage->gaugeTable[0]) {
    bezel_ = reinterpret_cast<oxr::ImageElement*>(gauge_->elementList[0]);
    text_ = reinterpret_cast<oxr::TextElement*>(bezel_->header.nextElements[0]);
    table_.queryElements = SessionServices::queryElements;
    table_.installElements = SessionServices::installElements;
    table_.initializeElements = SessionServices::initializeElements;
    table_.updateElements = SessionServices::updateElements;
    table_.generateElements = SessionServices::generateElements;
    table_.drawElements = SessionServices::drawElements;
    table_.killElements = SessionServices::killElements;
    table_.installClickArea = SessionServices::installClickArea;
    table_.registerClickArea = SessionServices::registerClickArea;
    table_.unregisterClickArea = SessionServices::unregisterClickArea;
    table_.registerVariable = SessionServices::registerVariable;
    table_.readVariable = SessionServices::readVariable;
    imports_->entries[0].address = &table_;
    // The guard bytes are written only here, so damage to them stays visible for the rest of the
    // host's life.
    std::memset(buffer_, kGuard, sizeof buffer_);
    current = this;
}

// Takes back the pointers into this object, since the gauge's records outlive it. A loaded module
// must therefore stay loaded until its host is destroyed.
SessionHost::~SessionHost() {
    imports_->entries[0].address = nullptr;
    text_->textBuffer = nullptr;
    bezel_->loadedImage = nullptr;
    current = nullptr;
}

Address SessionHost::name(const void* address) const {
    // Comes first, so that a null argument is not taken for a click list that has not been
    // installed yet.
    if (address == nullptr) return Address::None;
    if (address == gauge_) return Address::Gauge;
    if (address == bezel_) return Address::Root;
    if (address == clickList_) return Address::Clicks;
    // The cast makes the step 4 bytes, not 4 array elements.
    if (address == reinterpret_cast<const uint8_t*>(imageRecord_) + 4) return Address::ImagePlus4;
    return Address::Other;
}

// Returns the fresh entry for the caller to fill in. Once 32 calls are logged, further ones share
// the spill entry, callCount_ stays at 32 and the overflow is flagged.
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

int SessionHost::indexOf(int32_t token) const {
    for (int i = 0; i < kVariableCount; ++i) {
        if (kVariableTokens[i] == token) return i;
    }
    return -1;
}

void SessionHost::refreshAndCallText() {
    // Only delivered variables are overwritten; the others keep what they last held.
    for (oxr::HostVariable& source : text_->sourceVariables) {
        const int index = indexOf(source.token);
        if (index >= 0 && delivering_[index]) source.value = values_[index];
    }
    // Fills the 9 text bytes alone and leaves the guard as it is, so text bytes the callback does
    // not write can be seen.
    std::memset(buffer_, kStale, kTextBytes);
    text_->textBuffer = reinterpret_cast<char*>(buffer_);
    // Read after the refresh; if this variable is not delivered, the callback gets its earlier
    // value.
    const double engine1Flow = text_->sourceVariables[0].value;
    lastFlow_ = text_->updateCallback(engine1Flow);
}

bool SessionHost::guardIntact() const {
    // Checks bytes 9 to 24, the 16 that follow the text.
    for (size_t i = kTextBytes; i < sizeof buffer_; ++i) {
        if (buffer_[i] != kGuard) return false;
    }
    return true;
}

bool SessionHost::click(uint32_t flags, bool filtered, int32_t& result) {
    if (!clicksRegistered_ || clickList_ == nullptr) return false;
    // The list has no count, so the walk depends on its ListEnd record.
    for (const oxr::ClickAreaRecord* r = clickList_; r->kind != oxr::ListEnd; ++r) {
        if (r->kind != oxr::ChildArea || r->clickHandler == nullptr) continue;
        if (filtered && (flags & r->eventMask) == 0) continue;
        // The middle of the box, rounded by integer division: boxX 10 and boxWidth 21 give 20. The
        // array is local, so the handler may use it only during the call.
        int32_t point[2] = {r->boxX + r->boxWidth / 2, r->boxY + r->boxHeight / 2};
        result = r->clickHandler(point, flags);
        // The first area that qualifies takes the click; later ones are not tried.
        return true;
    }
    return false;
}

}  // namespace session
