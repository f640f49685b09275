// HostKit: the base of every substitute host. It binds the module's
// ImportTable to a service table whose twelve entries reach the one current
// host, and plays the host's part of each service as a panel does:
//
//   installElements     walks the tree; each static image gets a
//                       LoadedImageRecord of the host's bitmap sizes, each
//                       text element a TextBuffer and its sources registered
//   initializeElements  clears every element's on-screen bit (kImageOnScreen)
//   updateElements      for each text element: delivers its source variables,
//                       hands it its buffer, calls its update callback; clears
//                       its on-screen bit when the text or the colour differs
//                       from what was last drawn
//   drawElements        sets the on-screen bit of every element it draws:
//                       all but those hidden by an active failure rule
//   killElements        takes the image records and text buffers back
//   click areas         the list installed, registered and unregistered
//   registerVariable, readVariable   through a VariableStore
//
// What the gauge does that a panel would not expect (a foreign descriptor, a
// wrong image address, a list never installed, a variable read before its
// registration, a service called from a routine its tag does not allow) the
// kit reports to the host's misbehaved(), the one place every host hears of
// it; the kit's own ignores it. The kit knows which of the module's routines
// runs from the calls into the module it makes (query() to kill(), the text's
// update callback, the click handler, moduleInit and moduleDeinit); a service
// called while none runs is the host's own call, as a test playing the module
// makes, and is not checked.
//
// A host derives as `class MyHost : public HostKit<MyHost>` and declares a
// service handler of the same name and signature to add to or replace the
// kit's (calling HostKit::name for the kit's part); the kit calls them without
// virtual dispatch, so a host's fast path costs what it writes. Calls into the
// gauge go through callGauge, callText and callClick, which a host may
// replace too (a test host checks the calling convention there). A service is
// added in two places: its entry in the list of abi/host_services.h, from
// which its trampoline and its name come, and its default handler here.
//
// One host of a kind at a time: the trampolines reach it through a static.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/host_services.h"
#include "abi/module_records.h"
#include "hostkit/misbehaviour.h"
#include "hostkit/record_walk.h"
#include "hostkit/services.h"
#include "hostkit/text_buffer.h"
#include "hostkit/variable_store.h"

namespace oxr::hostkit {

// The host's record of a loaded bitmap, whose address goes into an image
// element's loadedImage. The gauge hands back its address plus 4 bytes.
struct LoadedImageRecord {
    int32_t resourceId;
    int32_t width;   // pixels; 0 for a bitmap the host does not have
    int32_t height;  // pixels
    uint32_t reserved;
};

// One element of the installed tree as the host keeps it.
struct ElementSlot {
    ElementHeader* element = nullptr;
    LoadedImageRecord image{};  // static images
    TextBuffer text;            // text elements
    std::size_t drawnLength = 0;
    char drawnText[TextBuffer::kMaxTextBytes] = {};  // the text when last drawn
    uint32_t drawnColour = 0;
};

inline ImageElement& asImage(ElementHeader& e) { return reinterpret_cast<ImageElement&>(e); }
inline TextElement& asText(ElementHeader& e) { return reinterpret_cast<TextElement&>(e); }

// The extent of the installed elements in pixels, in 64 bits: a module's
// positions and sizes may lie anywhere in the 32-bit range, and so may their
// sums.
struct FaceExtent {
    int64_t width = 0;
    int64_t height = 0;
};

// Whether the box holds the point; in 64 bits, as a module's box may lie
// anywhere in the 32-bit range.
inline bool boxHolds(int64_t boxX, int64_t boxY, int64_t width, int64_t height, int32_t x, int32_t y) {
    return x >= boxX && y >= boxY && x < boxX + width && y < boxY + height;
}

template <class Host>
class HostKit {
public:
    static constexpr int kMaxElements = 16;        // elements of one tree the host keeps
    static constexpr int kMaxImageSizes = 8;       // bitmaps the host knows the size of
    static constexpr int kMaxFailures = 8;         // failure keys active at once
    static constexpr int kLongestClickList = 256;  // records read before giving up on a missing end

    // Writes the service table into imports; the gauge is the module's first.
    // textBytes: what each text element's buffer offers before its guard.
    // staleMark: the byte that fills each text buffer before every update, so
    // that a test sees what the gauge wrote; 0 for none, as a panel does.
    HostKit(LinkageRecord& linkage, ImportList& imports, std::size_t textBytes, char staleMark = 0)
        : linkage_(&linkage),
          imports_(&imports),
          gauge_(linkage.gaugeTable[0]),
          textBytes_(textBytes),
          staleMark_(staleMark) {
        table_ = Trampolines::table();
        imports_->entries[0].address = &table_;
        current() = static_cast<Host*>(this);
    }
    ~HostKit() {
        releaseSlots();
        imports_->entries[0].address = nullptr;
        current() = nullptr;
    }
    HostKit(const HostKit&) = delete;
    HostKit& operator=(const HostKit&) = delete;

    // Whether a host of this kind is bound now.
    static bool bound() { return current() != nullptr; }

    // Gauge callbacks through the descriptor, as the host calls them.
    uint32_t query() {
        return in(GaugeRoutine::gaugeQuery, [&] { return self().callGauge(gauge_->query); });
    }
    uint32_t install(uint32_t word = 0) {
        return in(GaugeRoutine::gaugeInstall, [&] { return self().callGauge(gauge_->install, word); });
    }
    uint32_t initialize() {
        return in(GaugeRoutine::gaugeInitialize, [&] { return self().callGauge(gauge_->initialize); });
    }
    uint32_t update() {
        return in(GaugeRoutine::gaugeUpdate, [&] { return self().callGauge(gauge_->update); });
    }
    uint32_t generate(uint32_t word) {
        return in(GaugeRoutine::gaugeGenerate, [&] { return self().callGauge(gauge_->generate, word); });
    }
    uint32_t draw() {
        return in(GaugeRoutine::gaugeDraw, [&] { return self().callGauge(gauge_->draw); });
    }
    uint32_t kill() {
        return in(GaugeRoutine::gaugeKill, [&] { return self().callGauge(gauge_->kill); });
    }
    void moduleInit() {
        in(GaugeRoutine::moduleInit, [&] { self().callModule(linkage_->init); });
    }
    void moduleDeinit() {
        in(GaugeRoutine::moduleDeinit, [&] { self().callModule(linkage_->deinit); });
    }

    // A click at (x, y) in gauge pixels with the host's event word. The first
    // child area whose box holds the point, inside its open parent, takes it
    // (a parent stored with a zero box spans the face, or the whole plane for
    // a host that knows the size of none of its images); its handler is called
    // when the event is in its mask, or for any event when not filtered.
    // Returns whether a handler was called; lastClickResult() is its result.
    bool click(uint32_t eventWord, int32_t x, int32_t y, bool filtered = true) {
        if (!clicksRegistered_ || clickList_ == nullptr) return false;
        const ClickAreaRecord* r = clickTarget(x, y);
        if (r == nullptr) return false;
        const ClickHandler handler = r->clickHandler;
        if (handler == nullptr || (filtered && (eventWord & r->eventMask) == 0)) return false;
        int32_t point[2] = {x, y};
        lastClickResult_ = in(GaugeRoutine::clickHandler, [&] { return self().callClick(handler, point, eventWord); });
        return true;
    }
    // The child area that takes a click at (x, y), or null.
    const ClickAreaRecord* clickTarget(int32_t x, int32_t y) const {
        if (clickList_ == nullptr) return nullptr;
        bool inParent = false;
        bool parentHolds = false;
        int read = 0;
        for (const ClickAreaRecord& r : clickAreas(clickList_)) {
            if (++read > kLongestClickList) break;
            if (r.kind == ParentOpen) {
                inParent = true;
                parentHolds = r.boxWidth > 0 && r.boxHeight > 0
                                  ? boxHolds(r.boxX, r.boxY, r.boxWidth, r.boxHeight, x, y)
                                  : !faceKnown_ || boxHolds(0, 0, face_.width, face_.height, x, y);
            } else if (r.kind == ParentClose) {
                inParent = false;
            } else if (r.kind == ChildArea && inParent && parentHolds &&
                       boxHolds(r.boxX, r.boxY, r.boxWidth, r.boxHeight, x, y)) {
                return &r;
            }
        }
        return nullptr;
    }

    // The size of the bitmap the host has for a resource, for its image
    // record and the face; a host that draws nothing still tells it.
    void setImageSize(int32_t resourceId, int32_t width, int32_t height) {
        for (int i = 0; i < imageSizeCount_; ++i) {
            if (imageSizes_[i].resourceId == resourceId) {
                imageSizes_[i] = {resourceId, width, height, 0};
                return;
            }
        }
        if (imageSizeCount_ < kMaxImageSizes) imageSizes_[imageSizeCount_++] = {resourceId, width, height, 0};
    }
    // Failure keys such as kFailureElectrical, active or not.
    void setFailure(int32_t key, bool active) {
        int at = 0;
        while (at < failureCount_ && failures_[at] != key) ++at;
        if (active && at == failureCount_ && failureCount_ < kMaxFailures) failures_[failureCount_++] = key;
        if (!active && at < failureCount_) failures_[at] = failures_[--failureCount_];
    }
    bool hiddenByFailure(const ElementHeader& element) const {
        for (const FailureRule& rule : failureRules(element)) {
            if (rule.failureAction != kFailureActionHide) continue;
            for (int i = 0; i < failureCount_; ++i)
                if (failures_[i] == rule.failureKey) return true;
        }
        return false;
    }

    // The table the module's ImportTable points to.
    const HostServices& services() const { return table_; }
    VariableStore& variables() { return variables_; }
    const VariableStore& variables() const { return variables_; }
    GaugeDescriptorRecord& gauge() const { return *gauge_; }
    LinkageRecord& linkage() const { return *linkage_; }
    ElementHeader* rootElement() const { return gauge_->elementList[0]; }
    // The tree's first text element in drawing order, installed or not; null if none.
    TextElement* firstTextElement() const {
        TextElement* found = nullptr;
        walkElementTree(rootElement(), [&](ElementHeader& e, int) {
            if (found == nullptr && e.elementType == kElementText) found = &asText(e);
        });
        return found;
    }
    // The click-area list the gauge installed, or null.
    const ClickAreaRecord* clickList() const { return clickList_; }
    bool clicksRegistered() const { return clicksRegistered_; }
    // The extent of the installed elements: images at their bitmap's size,
    // text boxes.
    FaceExtent face() const { return face_; }
    // The installed elements in drawing order.
    int slotCount() const { return slotCount_; }
    ElementSlot& slot(int i) { return slots_[i]; }
    const ElementSlot& slot(int i) const { return slots_[i]; }
    ElementSlot* slotOf(const ElementHeader* element) {
        for (int i = 0; i < slotCount_; ++i)
            if (slots_[i].element == element) return &slots_[i];
        return nullptr;
    }
    const ElementSlot* slotOf(const ElementHeader* element) const {
        return const_cast<HostKit*>(this)->slotOf(element);
    }
    // The first text element's buffer (the first slot's before any install).
    const TextBuffer& textBuffer() const {
        for (int i = 0; i < slotCount_; ++i)
            if (slots_[i].element->elementType == kElementText) return slots_[i].text;
        return slots_[0].text;
    }
    // Where the root image's record lies: what the gauge hands back plus 4.
    const LoadedImageRecord* rootImageRecord() const { return &slots_[0].image; }
    // What installClickArea's third argument must be: the installed root
    // image's record plus 4; null while no root image is installed.
    const void* expectedImagePlus4() const {
        if (slotCount_ == 0 || slots_[0].element->elementType != kElementStaticImage) return nullptr;
        return reinterpret_cast<const char*>(&slots_[0].image) + 4;
    }
    // What the last update callback and the last click handler returned.
    double lastTextResult() const { return lastTextResult_; }
    int32_t lastClickResult() const { return lastClickResult_; }

    // The kit's part of each service, in table order.
    uint32_t queryElements(ElementHeader*) { return 0; }
    uint32_t installElements(ElementHeader* root, uint32_t) {
        installTree(root);
        return 0;
    }
    uint32_t initializeElements(ElementHeader* root) {
        // Nothing of the gauge is on screen yet.
        walkElementTree(root, [](ElementHeader& e, int) { e.imageFlags &= ~kImageOnScreen; });
        return 0;
    }
    uint32_t updateElements(ElementHeader*) {
        for (int i = 0; i < slotCount_; ++i)
            if (slots_[i].element->elementType == kElementText) updateText(slots_[i]);
        return 0;
    }
    uint32_t generateElements(ElementHeader*, uint32_t) { return 0; }
    uint32_t drawElements(ElementHeader*) {
        for (int i = 0; i < slotCount_; ++i)
            if (!hiddenByFailure(*slots_[i].element)) markDrawn(slots_[i]);
        return 0;
    }
    uint32_t killElements(ElementHeader*) {
        releaseSlots();
        return 0;
    }
    uint32_t installClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge, void* imagePlus4) {
        clickList_ = list;
        if (gauge != gauge_) self().misbehaved({Misbehaviour::ForeignDescriptor});
        if (imagePlus4 != expectedImagePlus4()) self().misbehaved({Misbehaviour::NotImagePlus4});
        return 0;
    }
    uint32_t registerClickArea(ClickAreaRecord* list, GaugeDescriptorRecord*) {
        if (list != clickList_) self().misbehaved({Misbehaviour::UninstalledClickList});
        clicksRegistered_ = list != nullptr && list == clickList_;
        return 0;
    }
    uint32_t unregisterClickArea(ClickAreaRecord*, GaugeDescriptorRecord*) {
        clicksRegistered_ = false;
        return 0;
    }
    uint32_t registerVariable(HostVariable* variable) {
        variables_.noteRegistered(variable);
        return 0;
    }
    uint32_t readVariable(HostVariable* variable) {
        if (!variables_.isRegistered(variable)) self().misbehaved({Misbehaviour::UnregisteredRead, variable->token});
        variables_.deliver(*variable);
        return 0;
    }

    // What the gauge did that a panel would not expect; a host replaces it
    // to report it.
    void misbehaved(const Misbehaviour&) {}

    // The gauge calls `service`: reported when it does so from a routine its
    // tag does not allow. The trampolines call it before the service; a host
    // that reports within the service (the call recorder) replaces it and
    // calls the kit's from there.
    void checkCaller(Service service) {
        if (running_ < 0) return;
        const auto routine = static_cast<GaugeRoutine>(running_);
        if (!mayBeCalledFrom(service, routine)) self().misbehaved({Misbehaviour::WrongCallback, 0, service, routine});
    }

    // Calls into the gauge, plain.
    static void callModule(ModuleRoutine routine) { routine(); }
    static uint32_t callGauge(GaugeCallback callback) { return callback(); }
    static uint32_t callGauge(GaugeWordCallback callback, uint32_t word) { return callback(word); }
    static double callText(TextUpdateCallback callback, double value) { return callback(value); }
    static int32_t callClick(ClickHandler handler, void* point, uint32_t flags) { return handler(point, flags); }

protected:
    // A text element's update: its sources delivered, then the stale mark in
    // its buffer when the host has one, then its callback.
    void updateText(ElementSlot& s) {
        TextElement& text = asText(*s.element);
        for (HostVariable& source : text.sourceVariables) variables_.deliver(source);
        if (staleMark_ != 0) s.text.fill(staleMark_);
        text.textBuffer = s.text.data();
        const TextUpdateCallback callback = text.updateCallback;
        lastTextResult_ =
            in(GaugeRoutine::updateReadout, [&] { return self().callText(callback, text.sourceVariables[0].value); });
        // A changed picture is no longer the one on screen.
        if (changedSinceDrawn(s)) text.header.imageFlags &= ~kImageOnScreen;
    }
    bool changedSinceDrawn(const ElementSlot& s) const {
        if (s.element->elementType != kElementText) return false;
        const std::string_view now = s.text.text();
        return now != std::string_view(s.drawnText, s.drawnLength) ||
               asText(*s.element).foregroundColor != s.drawnColour;
    }
    // The element's picture is on screen now.
    void markDrawn(ElementSlot& s) {
        if (s.element->elementType == kElementText) {
            const std::string_view now = s.text.text();
            std::memcpy(s.drawnText, now.data(), now.size());
            s.drawnLength = now.size();
            s.drawnColour = asText(*s.element).foregroundColor;
        }
        s.element->imageFlags |= kImageOnScreen;
    }

private:
    // One per service, of the table's type for it: the caller checked, then
    // the current host's handler of the same name.
    struct Trampolines {
#define OXR_KIT_TRAMPOLINE(name, Type, tag)                 \
    template <class... Arguments>                           \
    static uint32_t OXR_CALL name(Arguments... arguments) { \
        Host& host = *current();                            \
        host.checkCaller(Service::name);                    \
        return host.name(arguments...);                     \
    }
        OXR_HOST_SERVICES(OXR_KIT_TRAMPOLINE, OXR_NO_ENTRY)
#undef OXR_KIT_TRAMPOLINE

        static HostServices table() {
            HostServices t{};
#define OXR_KIT_TABLE_ENTRY(name, Type, tag) t.name = name;
            OXR_HOST_SERVICES(OXR_KIT_TABLE_ENTRY, OXR_NO_ENTRY)
#undef OXR_KIT_TABLE_ENTRY
            return t;
        }
    };

    // Runs `body`, a call into the module's `routine`, with the routine known
    // as the running one; the one it interrupted, if any, runs again after.
    template <class Body>
    auto in(GaugeRoutine routine, Body&& body) {
        struct Restore {
            int& running;
            int outer;
            ~Restore() { running = outer; }
        } restore{running_, running_};
        running_ = static_cast<int>(routine);
        return body();
    }

    static Host*& current() {
        static Host* host = nullptr;
        return host;
    }
    Host& self() { return *static_cast<Host*>(this); }

    void installTree(ElementHeader* root) {
        releaseSlots();
        face_ = {};
        faceKnown_ = false;
        walkElementTree(root, [&](ElementHeader& e, int) {
            if (slotCount_ == kMaxElements) return;
            ElementSlot& s = slots_[slotCount_++];
            s.element = &e;
            s.drawnLength = 0;
            s.drawnColour = 0;
            int64_t right = 0, bottom = 0;
            if (e.elementType == kElementStaticImage) {
                s.image = imageSizeOf(e.resourceId);
                faceKnown_ = faceKnown_ || s.image.width > 0;
                asImage(e).loadedImage = &s.image;
                right = int64_t{e.position.x} + s.image.width;
                bottom = int64_t{e.position.y} + s.image.height;
            } else if (e.elementType == kElementText) {
                TextElement& text = asText(e);
                s.text.reset(textBytes_);
                text.textBuffer = s.text.data();
                // The host keeps the sources current, so they are known to it.
                for (HostVariable& source : text.sourceVariables) variables_.noteRegistered(&source);
                right = int64_t{e.position.x} + text.boxSize.width;
                bottom = int64_t{e.position.y} + text.boxSize.height;
            }
            if (right > face_.width) face_.width = right;
            if (bottom > face_.height) face_.height = bottom;
        });
    }
    LoadedImageRecord imageSizeOf(int32_t resourceId) const {
        for (int i = 0; i < imageSizeCount_; ++i)
            if (imageSizes_[i].resourceId == resourceId) return imageSizes_[i];
        return {resourceId, 0, 0, 0};
    }
    void releaseSlots() {
        for (int i = 0; i < slotCount_; ++i) {
            ElementHeader& e = *slots_[i].element;
            if (e.elementType == kElementStaticImage) asImage(e).loadedImage = nullptr;
            if (e.elementType == kElementText) asText(e).textBuffer = nullptr;
        }
        slotCount_ = 0;
    }

    LinkageRecord* linkage_;
    ImportList* imports_;
    GaugeDescriptorRecord* gauge_;
    std::size_t textBytes_;
    char staleMark_;  // 0: text buffers are left as the gauge wrote them
    HostServices table_{};
    VariableStore variables_;
    ElementSlot slots_[kMaxElements];
    int slotCount_ = 0;
    LoadedImageRecord imageSizes_[kMaxImageSizes] = {};
    int imageSizeCount_ = 0;
    int32_t failures_[kMaxFailures] = {};
    int failureCount_ = 0;
    ClickAreaRecord* clickList_ = nullptr;
    bool clicksRegistered_ = false;
    FaceExtent face_{};
    bool faceKnown_ = false;  // an image of known size was installed
    double lastTextResult_ = 0.0;
    int32_t lastClickResult_ = 0;
    int running_ = -1;  // the GaugeRoutine running now, -1 for none
};

}  // namespace oxr::hostkit
