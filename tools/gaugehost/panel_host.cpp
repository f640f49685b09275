#include "tools/gaugehost/panel_host.h"

#include <dlfcn.h>

#include <cstring>

namespace gaugehost {

namespace {
PanelHost* current = nullptr;  // the host calls one routine at a time

// The elements of a tree, depth first, as the panel draws them.
template <class Visit>
void walk(oxr::ElementHeader* const* list, Visit visit) {
    for (; list != nullptr && *list != nullptr; ++list) {
        visit(**list);
        walk((*list)->nextElements, visit);
    }
}
}  // namespace

struct PanelServices {
    static uint32_t OXR_CALL query(oxr::ElementHeader*) { return 0; }
    static uint32_t OXR_CALL install(oxr::ElementHeader* root, uint32_t) {
        // The bitmap is not drawn here; its record only has to exist.
        reinterpret_cast<oxr::ImageElement*>(root)->loadedImage = current->imageRecord_;
        walk(current->gauge_->elementList, [](oxr::ElementHeader& e) {
            if (e.elementType == oxr::kElementText) current->textElement_ = reinterpret_cast<oxr::TextElement*>(&e);
        });
        return 0;
    }
    static uint32_t OXR_CALL update(oxr::ElementHeader*) {
        if (current->textElement_ != nullptr) current->refreshText(*current->textElement_);
        return 0;
    }
    static uint32_t OXR_CALL generate(oxr::ElementHeader*, uint32_t) { return 0; }
    static uint32_t OXR_CALL draw(oxr::ElementHeader*) {
        if (current->textElement_ != nullptr) current->textElement_->header.imageFlags |= oxr::kImageOnScreen;
        return 0;
    }
    static uint32_t OXR_CALL element(oxr::ElementHeader*) { return 0; }
    static uint32_t OXR_CALL installClicks(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord*, void*) {
        current->clickList_ = list;
        return 0;
    }
    static uint32_t OXR_CALL registerClicks(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord*) {
        current->clicksRegistered_ = list == current->clickList_;
        return 0;
    }
    static uint32_t OXR_CALL unregisterClicks(oxr::ClickAreaRecord*, oxr::GaugeDescriptorRecord*) {
        current->clicksRegistered_ = false;
        return 0;
    }
    static uint32_t OXR_CALL registerVariable(oxr::HostVariable*) { return 0; }
    static uint32_t OXR_CALL readVariable(oxr::HostVariable* v) {
        const auto found = current->variables_.find(v->token);
        if (found != current->variables_.end()) v->value = found->second;
        return 0;
    }
};

PanelHost::PanelHost(const std::string& modulePath) {
    module_ = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        error_ = std::string("cannot load module: ") + dlerror();
        return;
    }
    linkage_ = static_cast<oxr::LinkageRecord*>(dlsym(module_, "Linkage"));
    imports_ = static_cast<oxr::ImportList*>(dlsym(module_, "ImportTable"));
    if (linkage_ == nullptr || imports_ == nullptr || linkage_->gaugeTable[0] == nullptr) {
        error_ = modulePath + ": not a gauge module (no Linkage and ImportTable)";
        return;
    }
    services_.queryElements = PanelServices::query;
    services_.installElements = PanelServices::install;
    services_.initializeElements = PanelServices::element;
    services_.updateElements = PanelServices::update;
    services_.generateElements = PanelServices::generate;
    services_.drawElements = PanelServices::draw;
    services_.killElements = PanelServices::element;
    services_.installClickArea = PanelServices::installClicks;
    services_.registerClickArea = PanelServices::registerClicks;
    services_.unregisterClickArea = PanelServices::unregisterClicks;
    services_.registerVariable = PanelServices::registerVariable;
    services_.readVariable = PanelServices::readVariable;
    imports_->entries[0].address = &services_;
    gauge_ = linkage_->gaugeTable[0];
    current = this;
}

PanelHost::~PanelHost() {
    if (module_ != nullptr) dlclose(module_);
    current = nullptr;
}

void PanelHost::start(uint32_t installWord) {
    linkage_->init();
    gauge_->query();
    gauge_->install(installWord);
    gauge_->initialize();
}

void PanelHost::panelUpdate() {
    gauge_->update();
    gauge_->generate(0);
    gauge_->draw();
}

void PanelHost::stop() {
    gauge_->kill();
    linkage_->deinit();
}

bool PanelHost::click(uint32_t eventWord, int32_t x, int32_t y) {
    if (!clicksRegistered_) return false;
    for (const oxr::ClickAreaRecord* r = clickList_; r->kind != oxr::ListEnd; ++r) {
        const bool inside = x >= r->boxX && y >= r->boxY && x < r->boxX + r->boxWidth && y < r->boxY + r->boxHeight;
        if (r->kind == oxr::ChildArea && inside && (eventWord & r->eventMask) != 0 && r->clickHandler != nullptr) {
            int32_t point[2] = {x, y};
            r->clickHandler(point, eventWord);
            return true;
        }
    }
    return false;
}

uint32_t PanelHost::textColor() const { return textElement_ != nullptr ? textElement_->foregroundColor : 0; }

void PanelHost::refreshText(oxr::TextElement& text) {
    for (oxr::HostVariable& source : text.sourceVariables) {
        const auto found = variables_.find(source.token);
        if (found != variables_.end()) source.value = found->second;
    }
    std::memset(text_, 0, sizeof text_);
    text.textBuffer = text_;
    totalFlow_ = text.updateCallback(text.sourceVariables[0].value);
}

}  // namespace gaugehost
