#include "panel_host.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "font_lookup.h"
#include "host_error.h"
#include "text_painter.h"

namespace gaugehost {

namespace {

PanelHost* current = nullptr;

constexpr int32_t kDeepestTree = 16;        // a deeper tree is taken to be a loop
constexpr int32_t kLongestClickList = 256;  // records read before giving up on a missing end
constexpr size_t kTextBufferBytes = 256;    // far more than any readout the gauge writes

// The elements of a tree, each before the elements of its nextElements list.
template <class Visit>
void forEachElement(oxr::ElementHeader& element, Visit&& visit, int32_t depth = 0) {
    if (depth > kDeepestTree) return;
    visit(element);
    for (oxr::ElementHeader* const* next = element.nextElements; next != nullptr && *next != nullptr; ++next)
        forEachElement(**next, visit, depth + 1);
}

oxr::TextElement& asText(oxr::ElementHeader& e) { return reinterpret_cast<oxr::TextElement&>(e); }
oxr::ImageElement& asImage(oxr::ElementHeader& e) { return reinterpret_cast<oxr::ImageElement&>(e); }

}  // namespace

// The service table's entries. No exception may pass back into the gauge,
// which is built without them: a failure is kept and raised once the gauge's
// routine has returned.
struct PanelServices {
    static std::exception_ptr pending;

    template <class Body>
    static void guarded(Body&& body) {
        try {
            body();
        } catch (...) {
            if (!pending) pending = std::current_exception();
        }
    }
    static void raisePending() {
        if (pending) std::rethrow_exception(std::exchange(pending, nullptr));
    }

    static uint32_t OXR_CALL queryElements(oxr::ElementHeader*) { return 0; }
    static uint32_t OXR_CALL installElements(oxr::ElementHeader* root, uint32_t) {
        guarded([&] { current->installTree(*root); });
        return 0;
    }
    static uint32_t OXR_CALL initializeElements(oxr::ElementHeader* root) {
        // Nothing of the gauge is on screen yet.
        forEachElement(*root, [](oxr::ElementHeader& e) { e.imageFlags &= ~oxr::kImageOnScreen; });
        return 0;
    }
    static uint32_t OXR_CALL updateElements(oxr::ElementHeader* root) {
        guarded([&] { current->updateTree(*root); });
        return 0;
    }
    static uint32_t OXR_CALL generateElements(oxr::ElementHeader*, uint32_t) { return 0; }
    static uint32_t OXR_CALL drawElements(oxr::ElementHeader* root) {
        guarded([&] { current->drawTree(*root); });
        return 0;
    }
    static uint32_t OXR_CALL killElements(oxr::ElementHeader* root) {
        forEachElement(*root, [](oxr::ElementHeader& e) {
            if (e.elementType == oxr::kElementStaticImage) asImage(e).loadedImage = nullptr;
            if (e.elementType == oxr::kElementText) asText(e).textBuffer = nullptr;
        });
        current->states_.clear();
        return 0;
    }
    static uint32_t OXR_CALL installClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord* gauge,
                                              void* imagePlus4) {
        current->clickList_ = list;
        if (gauge != &current->module_.gauge()) current->complain("installClickArea: not the loaded gauge's descriptor");
        const auto root = current->states_.find(&current->root_->header);
        const char* expected = root == current->states_.end()
                                   ? nullptr
                                   : reinterpret_cast<const char*>(&root->second.record) + 4;
        if (imagePlus4 != expected) current->complain("installClickArea: third argument is not the image record + 4");
        return 0;
    }
    static uint32_t OXR_CALL registerClickArea(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord*) {
        if (list != current->clickList_) current->complain("registerClickArea: list was not installed");
        current->clicksRegistered_ = list == current->clickList_;
        return 0;
    }
    static uint32_t OXR_CALL unregisterClickArea(oxr::ClickAreaRecord*, oxr::GaugeDescriptorRecord*) {
        current->clicksRegistered_ = false;
        return 0;
    }
    static uint32_t OXR_CALL registerVariable(oxr::HostVariable* variable) {
        current->registered_.insert(variable);
        return 0;
    }
    static uint32_t OXR_CALL readVariable(oxr::HostVariable* variable) {
        if (current->registered_.count(variable) == 0)
            current->complain("readVariable: token " + std::to_string(variable->token) + " read before registerVariable");
        const auto found = current->values_.find(variable->token);
        variable->value = found != current->values_.end() ? found->second : 0.0;
        return 0;
    }
};

std::exception_ptr PanelServices::pending;

PanelHost::PanelHost(const LoadedModule& module) : module_(module) {
    if (current != nullptr) throw HostError("one panel at a time");
    services_.queryElements = PanelServices::queryElements;
    services_.installElements = PanelServices::installElements;
    services_.initializeElements = PanelServices::initializeElements;
    services_.updateElements = PanelServices::updateElements;
    services_.generateElements = PanelServices::generateElements;
    services_.drawElements = PanelServices::drawElements;
    services_.killElements = PanelServices::killElements;
    services_.installClickArea = PanelServices::installClickArea;
    services_.registerClickArea = PanelServices::registerClickArea;
    services_.unregisterClickArea = PanelServices::unregisterClickArea;
    services_.registerVariable = PanelServices::registerVariable;
    services_.readVariable = PanelServices::readVariable;
    module.imports().entries[0].address = &services_;
    current = this;
}

PanelHost::~PanelHost() {
    module_.imports().entries[0].address = nullptr;
    current = nullptr;
}

void PanelHost::setFailure(int32_t key, bool active) {
    if (active)
        activeFailures_.insert(key);
    else
        activeFailures_.erase(key);
}

void PanelHost::start(uint32_t installWord) {
    oxr::GaugeDescriptorRecord& gauge = module_.gauge();
    module_.linkage().init();
    gauge.query();
    gauge.install(installWord);
    PanelServices::raisePending();
    if (root_ == nullptr) throw HostError(module_.path() + ": the gauge installed no image element");
    gauge.initialize();
}

void PanelHost::panelUpdate() {
    oxr::GaugeDescriptorRecord& gauge = module_.gauge();
    gauge.update();
    gauge.generate(0);
    gauge.draw();
    PanelServices::raisePending();
}

void PanelHost::stop() {
    module_.gauge().kill();
    module_.linkage().deinit();
}

bool PanelHost::click(uint32_t eventWord, int32_t x, int32_t y) {
    if (!clicksRegistered_ || clickList_ == nullptr) return false;
    bool inParent = false;
    PixelBox parent{};
    for (int32_t i = 0; i < kLongestClickList; ++i) {
        const oxr::ClickAreaRecord& r = clickList_[i];
        if (r.kind == oxr::ListEnd) break;
        if (r.kind == oxr::ParentOpen) {
            inParent = true;
            // A parent stored with a zero box spans the whole gauge.
            parent = r.boxWidth > 0 && r.boxHeight > 0 ? PixelBox{r.boxX, r.boxY, r.boxWidth, r.boxHeight}
                                                       : PixelBox{0, 0, surface_.width, surface_.height};
        } else if (r.kind == oxr::ParentClose) {
            inParent = false;
        } else if (r.kind == oxr::ChildArea && inParent && parent.contains(x, y) &&
                   PixelBox{r.boxX, r.boxY, r.boxWidth, r.boxHeight}.contains(x, y)) {
            if ((eventWord & r.eventMask) == 0 || r.clickHandler == nullptr) return false;
            int32_t point[2] = {x, y};
            r.clickHandler(point, eventWord);
            return true;
        }
    }
    return false;
}

std::string PanelHost::readout() const {
    const auto found = text_ != nullptr ? states_.find(&text_->header) : states_.end();
    return found != states_.end() ? bufferText(found->second) : std::string();
}

uint32_t PanelHost::textColour() const { return text_ != nullptr ? text_->foregroundColor : 0; }

bool PanelHost::textShown() const {
    const auto found = text_ != nullptr ? states_.find(&text_->header) : states_.end();
    return found != states_.end() && found->second.shown;
}

void PanelHost::installTree(oxr::ElementHeader& rootElement) {
    states_.clear();
    root_ = rootElement.elementType == oxr::kElementStaticImage ? &asImage(rootElement) : nullptr;
    text_ = nullptr;
    int32_t width = 0, height = 0;
    forEachElement(rootElement, [&](oxr::ElementHeader& e) {
        ElementState& state = states_[&e];
        if (e.elementType == oxr::kElementStaticImage) {
            const auto bitmap = bitmaps_.find(e.resourceId);
            if (bitmap == bitmaps_.end()) throw HostError("no bitmap for resource " + std::to_string(e.resourceId));
            state.bitmap = &bitmap->second;
            state.record = {e.resourceId, bitmap->second.width, bitmap->second.height, 0};
            asImage(e).loadedImage = &state.record;
            width = std::max(width, e.position.x + bitmap->second.width);
            height = std::max(height, e.position.y + bitmap->second.height);
        } else if (e.elementType == oxr::kElementText) {
            oxr::TextElement& text = asText(e);
            if (text_ == nullptr) text_ = &text;
            state.textBuffer.assign(kTextBufferBytes, '\0');
            text.textBuffer = state.textBuffer.data();
            for (oxr::HostVariable& source : text.sourceVariables) registered_.insert(&source);
            const std::string face(text.fontFace, strnlen(text.fontFace, oxr::kFontFaceBytes));
            const FontFile file = findFont(face, text.fontWeight, text.fontCharset);
            state.font = std::make_unique<GlyphRasteriser>(file, GlyphShading::TwoLevel);
            const int32_t size = pixelSizeFilling(*state.font, text.characterCount, text.boxSize.width, text.boxSize.height);
            if (&text == text_) textFontName_ = file.family + " " + file.style + " " + std::to_string(size) + " px";
            width = std::max(width, e.position.x + text.boxSize.width);
            height = std::max(height, e.position.y + text.boxSize.height);
        }
    });
    surface_ = RgbaImage(width, height);
}

void PanelHost::updateTree(oxr::ElementHeader& rootElement) {
    forEachElement(rootElement, [&](oxr::ElementHeader& e) {
        const auto state = states_.find(&e);
        if (e.elementType == oxr::kElementText && state != states_.end()) refreshText(asText(e), state->second);
    });
}

void PanelHost::refreshText(oxr::TextElement& text, ElementState& state) {
    for (oxr::HostVariable& source : text.sourceVariables) {
        if (source.token == 0) continue;
        const auto found = values_.find(source.token);
        source.value = found != values_.end() ? found->second : 0.0;
    }
    text.textBuffer = state.textBuffer.data();
    totalFlow_ = text.updateCallback(text.sourceVariables[0].value);
    // A changed picture is no longer the one on screen.
    if (bufferText(state) != state.drawnText || text.foregroundColor != state.drawnColour)
        text.header.imageFlags &= ~oxr::kImageOnScreen;
}

std::string PanelHost::bufferText(const ElementState& state) {
    const char* begin = state.textBuffer.data();
    return std::string(begin, strnlen(begin, state.textBuffer.size()));
}

bool PanelHost::hiddenByFailure(const oxr::ElementHeader& element) const {
    for (const oxr::FailureRule* rule = element.failureRules; rule != nullptr && rule->failureKey != 0; ++rule)
        if (rule->failureAction == oxr::kFailureActionHide && activeFailures_.count(rule->failureKey) != 0) return true;
    return false;
}

void PanelHost::drawTree(oxr::ElementHeader& rootElement) {
    // Hiding an element uncovers what lies under it: the tree is drawn again.
    forEachElement(rootElement, [&](oxr::ElementHeader& e) {
        const auto state = states_.find(&e);
        if (state != states_.end() && state->second.shown && hiddenByFailure(e))
            rootElement.imageFlags &= ~oxr::kImageOnScreen;
    });
    drawElement(rootElement, false, 0);
}

void PanelHost::drawElement(oxr::ElementHeader& e, bool belowRedrawn, int32_t depth) {
    const auto found = states_.find(&e);
    if (found == states_.end() || depth > kDeepestTree) return;
    ElementState& state = found->second;
    bool redrawn = false;
    if (hiddenByFailure(e)) {
        state.shown = false;
        redrawn = belowRedrawn;
    } else if (belowRedrawn || !state.shown || (e.imageFlags & oxr::kImageOnScreen) == 0) {
        if (e.elementType == oxr::kElementStaticImage && state.bitmap != nullptr) {
            if (&e == &root_->header) surface_ = RgbaImage(surface_.width, surface_.height);
            blit(surface_, *state.bitmap, e.position.x, e.position.y, (e.imageFlags & oxr::kImageTransparent) != 0);
        } else if (e.elementType == oxr::kElementText && state.font != nullptr) {
            oxr::TextElement& text = asText(e);
            state.drawnText = bufferText(state);
            state.drawnColour = text.foregroundColor;
            paintText(surface_, text, state.drawnText, *state.font);
            ++textDraws_;
        }
        e.imageFlags |= oxr::kImageOnScreen;
        state.shown = true;
        redrawn = true;
    }
    for (oxr::ElementHeader* const* next = e.nextElements; next != nullptr && *next != nullptr; ++next)
        drawElement(**next, redrawn, depth + 1);
}

}  // namespace gaugehost
