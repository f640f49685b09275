// The desk host's panel: a substitute for the simulator's panel that runs one
// loaded gauge, over the host kit. The kit plays the services' host parts
// (variables by token, image records and text buffers, the text's source
// variables refreshed before its update callback, the on-screen bit, click
// hit-testing); the panel adds what it is for: the module's bitmaps loaded at
// install, a font for each text element, and the elements drawn into an RGBA
// surface, redrawn where their on-screen bit is clear and left out while a
// failure rule hides them.
//
// One PanelHost at a time: the kit's services reach it through a single
// pointer, and the host calls the gauge one routine at a time.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/host_services.h"
#include "glyph_rasteriser.h"
#include "hostkit/host_kit.h"
#include "hostkit/module_file.h"
#include "module_call_watch.h"
#include "rgba_image.h"

namespace oxr::gaugehost {

class PanelHost : public oxr::hostkit::HostKit<PanelHost> {
    using Kit = oxr::hostkit::HostKit<PanelHost>;

public:
    static constexpr std::size_t kTextBufferBytes = 256;  // far more than any readout the gauge writes

    // Writes the service table into the module's ImportTable; throws
    // tools::ToolError with the module's error when it did not load.
    explicit PanelHost(const oxr::hostkit::ModuleFile& module);

    // The bitmap that installElements loads for an element naming `resourceId`.
    void addBitmapResource(int32_t resourceId, RgbaImage bitmap);
    // The value readVariable and the source refresh deliver for a token.
    void setVariable(int32_t token, double value) { variables().set(token, value); }

    void start(uint32_t installWord);  // module init, query, install, initialize
    void panelUpdate();                // update, generate, draw
    void stop();                       // kill, module deinit

    // The gauge as last drawn: transparent (alpha 0) wherever nothing was drawn.
    const RgbaImage& surface() const { return surface_; }
    std::string readout() const;
    uint32_t textColour() const;
    double totalFlow() const { return lastTextResult(); }
    bool textShown() const;
    // How often the text was drawn afresh.
    int32_t textDraws() const { return textDraws_; }
    oxr::TextElement* textElement() const { return text_; }
    oxr::ImageElement* rootImage() const { return root_; }
    // The font picked for the text, e.g. "Liberation Mono 22 px".
    const std::string& textFontDescription() const { return textFontName_; }
    // What the gauge did that a panel would not expect: a line for each kind
    // of call (oxr::hostkit::describe), with how often and where it first
    // came, such as "readVariable: token 5 read before registerVariable,
    // 3000 times, first at update 2". At most kMostComplaintKinds lines,
    // then one that counts the calls of the kinds left out; then a line for
    // a text buffer left without its terminator, and one for its guard
    // bytes written over.
    std::vector<std::string> complaints() const;
    static constexpr size_t kMostComplaintKinds = 16;

    // The services the panel adds to. No exception may pass back into the
    // gauge, which is built without them: a failure is kept and raised once
    // the gauge's routine has returned.
    uint32_t installElements(oxr::ElementHeader* root, uint32_t word);
    uint32_t updateElements(oxr::ElementHeader* root);
    uint32_t drawElements(oxr::ElementHeader* root);
    uint32_t killElements(oxr::ElementHeader* root);
    // What the kit finds amiss in the gauge's calls, counted as complaints.
    void misbehaved(const oxr::hostkit::Misbehaviour& m);

    // Calls into the gauge, each marked as the module's own time.
    static void callModule(oxr::ModuleRoutine routine) {
        InModule in;
        routine();
    }
    static uint32_t callGauge(oxr::GaugeCallback callback) {
        InModule in;
        return callback();
    }
    static uint32_t callGauge(oxr::GaugeWordCallback callback, uint32_t word) {
        InModule in;
        return callback(word);
    }
    static double callText(oxr::TextUpdateCallback callback, double value) {
        InModule in;
        return callback(value);
    }
    static int32_t callClick(oxr::ClickHandler handler, void* point, uint32_t flags) {
        InModule in;
        return handler(point, flags);
    }

private:
    struct ElementState {
        const RgbaImage* bitmap = nullptr;
        std::unique_ptr<GlyphRasteriser> font;
        bool shown = false;  // its picture is on the surface
    };

    static const oxr::hostkit::ModuleFile& onlyPanel(const oxr::hostkit::ModuleFile& module);
    template <class Body>
    void guarded(Body&& body);
    void raisePending();
    void installTree(oxr::ElementHeader& root);
    void drawTree(oxr::ElementHeader& root);

    const oxr::hostkit::ModuleFile& module_;
    std::exception_ptr pending_;
    std::map<int32_t, RgbaImage> bitmaps_;
    std::map<const oxr::ElementHeader*, ElementState> states_;
    oxr::ImageElement* root_ = nullptr;
    oxr::TextElement* text_ = nullptr;
    RgbaImage surface_;
    std::string textFontName_;
    int32_t textDraws_ = 0;
    // Where the gauge is: before its first update (-1), at an update, or
    // stopping (INT64_MAX).
    static constexpr int64_t kStarting = -1, kStopping = INT64_MAX;
    int64_t place_ = kStarting;
    // The same complaint about the same call is counted, not kept again.
    struct Complaint {
        oxr::hostkit::Misbehaviour what;
        uint64_t count;
        int64_t firstPlace;
    };
    std::vector<Complaint> complaints_;
    uint64_t otherComplaints_ = 0;  // calls of kinds beyond kMostComplaintKinds
    // Updates after which the text buffer had no terminator, or its guard
    // bytes written over: each told in one line.
    struct BufferFault {
        uint64_t count = 0;
        int64_t firstPlace = 0;
    };
    BufferFault unterminated_, guardBroken_;
    void checkTextBuffer();
};

}  // namespace oxr::gaugehost
