#include "support/recording_host.h"

#include <cstdio>
#include <cstring>

#include "support/gauge_calls.h"

namespace oxr::testing {

namespace {
RecordingHost* current = nullptr;
}

// The service table's entries: each logs its call and plays the host's part.
struct Services {
    static uint32_t OXR_CALL queryElements(ElementHeader* root) {
        current->note("queryElements(" + current->name(root) + ")");
        return RecordingHost::kQueryResult;
    }
    static uint32_t OXR_CALL installElements(ElementHeader* root, uint32_t word) {
        current->note("installElements(" + current->name(root) + ", " + std::to_string(word) + ")");
        current->bezel().loadedImage = current->imageRecord.data();
        return RecordingHost::kInstallElementsResult;
    }
    static uint32_t OXR_CALL initializeElements(ElementHeader* root) {
        current->note("initializeElements(" + current->name(root) + ")");
        return RecordingHost::kInitializeResult;
    }
    static uint32_t OXR_CALL updateElements(ElementHeader* root) {
        current->note("updateElements(" + current->name(root) + ")");
        current->refreshAndCallText(current->text());
        return RecordingHost::kUpdateResult;
    }
    static uint32_t OXR_CALL generateElements(ElementHeader* root, uint32_t word) {
        current->note("generateElements(" + current->name(root) + ", " + std::to_string(word) + ")");
        return RecordingHost::kGenerateResult;
    }
    static uint32_t OXR_CALL drawElements(ElementHeader* root) {
        current->note("drawElements(" + current->name(root) + ")");
        return RecordingHost::kDrawResult;
    }
    static uint32_t OXR_CALL killElements(ElementHeader* root) {
        current->note("killElements(" + current->name(root) + ")");
        return RecordingHost::kKillResult;
    }
    static uint32_t OXR_CALL installClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge, void* image) {
        current->clickList_ = list;
        current->note("installClickArea(" + current->name(list) + ", " + current->name(gauge) + ", " +
                      current->name(image) + ")");
        return 0x61;
    }
    static uint32_t OXR_CALL registerClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge) {
        current->clickRegistered_ = list == current->clickList_;
        current->note("registerClickArea(" + current->name(list) + ", " + current->name(gauge) + ")");
        return RecordingHost::kRegisterClickResult;
    }
    static uint32_t OXR_CALL unregisterClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge) {
        current->clickRegistered_ = false;
        current->note("unregisterClickArea(" + current->name(list) + ", " + current->name(gauge) + ")");
        return 0x62;
    }
    static uint32_t OXR_CALL registerVariable(HostVariable* variable) {
        current->registered_.insert(variable);
        current->note("registerVariable(" + std::to_string(variable->token) + ")");
        return 0x63;
    }
    static uint32_t OXR_CALL readVariable(HostVariable* variable) {
        const bool known = current->registered_.count(variable) != 0;
        current->note("readVariable(" + std::to_string(variable->token) + ")" + (known ? "" : " UNREGISTERED"));
        const auto found = current->values_.find(variable->token);
        if (found != current->values_.end()) variable->value = found->second;
        return 0x64;
    }
};

RecordingHost::RecordingHost(LinkageRecord* linkage, ImportList* imports)
    : imports_(imports), gauge_(linkage->gaugeTable[0]) {
    table_.queryElements = Services::queryElements;
    table_.installElements = Services::installElements;
    table_.initializeElements = Services::initializeElements;
    table_.updateElements = Services::updateElements;
    table_.generateElements = Services::generateElements;
    table_.drawElements = Services::drawElements;
    table_.killElements = Services::killElements;
    table_.installClickArea = Services::installClickArea;
    table_.registerClickArea = Services::registerClickArea;
    table_.unregisterClickArea = Services::unregisterClickArea;
    table_.registerVariable = Services::registerVariable;
    table_.readVariable = Services::readVariable;
    imports_->entries[0].address = &table_;
    buffer_.fill(kGuard);
    current = this;
}

RecordingHost::~RecordingHost() {
    imports_->entries[0].address = nullptr;
    text().textBuffer = nullptr;
    bezel().loadedImage = nullptr;
    current = nullptr;
}

ImageElement& RecordingHost::bezel() const { return *reinterpret_cast<ImageElement*>(gauge_->elementList[0]); }

TextElement& RecordingHost::text() const {
    return *reinterpret_cast<TextElement*>(bezel().header.nextElements[0]);
}

std::string RecordingHost::name(const void* address) const {
    const auto a = reinterpret_cast<uintptr_t>(address);
    if (address == gauge_) return "gauge";
    if (address == gauge_->elementList[0]) return "root";
    if (address != nullptr && address == clickList_) return "clicks";
    if (a == reinterpret_cast<uintptr_t>(imageRecord.data()) + 4) return "image+4";
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(a));
    return hex;
}

void RecordingHost::refreshAndCallText(TextElement& text) {
    for (HostVariable& source : text.sourceVariables) {
        const auto found = values_.find(source.token);
        if (found != values_.end()) source.value = found->second;
    }
    std::memset(buffer_.data(), kStale, kTextBytes);
    text.textBuffer = buffer_.data();
    lastTotalFlow_ = callText(text.updateCallback, text.sourceVariables[0].value);
    // The host draws the text now and marks it as on screen.
    text.header.imageFlags |= kImageOnScreen;
}

uint32_t RecordingHost::query() { return callGauge(gauge_->query); }
uint32_t RecordingHost::install(uint32_t word) { return callGauge(gauge_->install, word); }
uint32_t RecordingHost::initialize() { return callGauge(gauge_->initialize); }
uint32_t RecordingHost::update() { return callGauge(gauge_->update); }
uint32_t RecordingHost::generate(uint32_t word) { return callGauge(gauge_->generate, word); }
uint32_t RecordingHost::draw() { return callGauge(gauge_->draw); }
uint32_t RecordingHost::kill() { return callGauge(gauge_->kill); }

bool RecordingHost::click(uint32_t flags, int32_t x, int32_t y) {
    if (!clickRegistered_) return false;
    for (const ClickAreaRecord* r = clickList_; r->kind != ListEnd; ++r) {
        if (r->kind != ChildArea) continue;
        const bool inside = x >= r->boxX && y >= r->boxY && x < r->boxX + r->boxWidth && y < r->boxY + r->boxHeight;
        if (!inside || (flags & r->eventMask) == 0 || r->clickHandler == nullptr) continue;
        int32_t point[2] = {x, y};
        callClick(r->clickHandler, point, flags);
        return true;
    }
    return false;
}

std::string RecordingHost::readout() const {
    const void* end = std::memchr(buffer_.data(), '\0', kTextBytes);
    if (end == nullptr) return "<unterminated>";
    return std::string(buffer_.data(), static_cast<std::size_t>(static_cast<const char*>(end) - buffer_.data()));
}

bool RecordingHost::guardIntact() const {
    for (std::size_t i = kTextBytes; i < buffer_.size(); ++i) {
        if (buffer_[i] != kGuard) return false;
    }
    return true;
}

std::vector<std::string> RecordingHost::takeCalls() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
}

}  // namespace oxr::testing
