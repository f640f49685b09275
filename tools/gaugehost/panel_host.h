// The desk host's panel: a substitute for the simulator's panel that runs one
// loaded gauge. It offers the twelve panel services with their real effects:
// variables registered and delivered by token, the element tree installed with
// its bitmap loaded and a text buffer supplied, the text's source variables
// refreshed before its update callback, the elements drawn into an RGBA
// surface, and clicks delivered through the registered click-area list.
//
// One PanelHost at a time: the services are plain routines that reach it
// through a single pointer, and the host calls the gauge one routine at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "glyph_rasteriser.h"
#include "abi/host_services.h"
#include "module_loader.h"
#include "rgba_image.h"

namespace gaugehost {

// The host's record of a loaded bitmap, whose address goes into an image
// element's loadedImage. The gauge hands back its address plus 4 bytes.
struct LoadedBitmapRecord {
    int32_t resourceId;
    int32_t width;
    int32_t height;
    uint32_t reserved;
};

class PanelHost {
public:
    // Writes the service table into the module's ImportTable.
    explicit PanelHost(const LoadedModule& module);
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // The bitmap that installElements loads for an element naming `resourceId`.
    void addBitmapResource(int32_t resourceId, RgbaImage bitmap) { bitmaps_[resourceId] = std::move(bitmap); }
    // The value readVariable and the source refresh deliver for a token; 0 until set.
    void setVariable(int32_t token, double value) { values_[token] = value; }
    // Failure keys such as oxr::kFailureElectrical, active or not.
    void setFailure(int32_t key, bool active);

    void start(uint32_t installWord);  // module init, query, install, initialize
    void panelUpdate();                // update, generate, draw
    void stop();                       // kill, module deinit

    // A click at (x, y) in gauge pixels with the host's event word. The first
    // child area whose box holds the point, inside its parent, takes it; its
    // handler is called when the event is in its mask. Returns whether a
    // handler was called.
    bool click(uint32_t eventWord, int32_t x, int32_t y);

    // The gauge as last drawn: transparent (alpha 0) wherever nothing was drawn.
    const RgbaImage& surface() const { return surface_; }
    std::string readout() const;
    uint32_t textColour() const;
    double totalFlow() const { return totalFlow_; }
    bool textShown() const;
    // How often the text was drawn afresh.
    int32_t textDraws() const { return textDraws_; }
    oxr::TextElement* textElement() const { return text_; }
    oxr::ImageElement* rootImage() const { return root_; }
    // The font picked for the text, e.g. "Liberation Mono 22 px".
    const std::string& textFontDescription() const { return textFontName_; }
    // What the gauge did that a panel would not expect, one line each.
    const std::vector<std::string>& complaints() const { return complaints_; }

private:
    friend struct PanelServices;
    struct ElementState {
        LoadedBitmapRecord record{};
        const RgbaImage* bitmap = nullptr;
        std::unique_ptr<GlyphRasteriser> font;
        std::vector<char> textBuffer;
        bool shown = false;      // its picture is on the surface
        std::string drawnText;   // what it showed when last drawn
        uint32_t drawnColour = 0;
    };

    void complain(std::string what) { complaints_.push_back(std::move(what)); }
    void installTree(oxr::ElementHeader& root);
    void updateTree(oxr::ElementHeader& root);
    void drawTree(oxr::ElementHeader& root);
    void drawElement(oxr::ElementHeader& element, bool belowRedrawn, int32_t depth);
    void refreshText(oxr::TextElement& text, ElementState& state);
    bool hiddenByFailure(const oxr::ElementHeader& element) const;
    static std::string bufferText(const ElementState& state);

    const LoadedModule& module_;
    oxr::HostServices services_{};
    std::map<int32_t, RgbaImage> bitmaps_;
    std::map<int32_t, double> values_;
    std::set<const oxr::HostVariable*> registered_;
    std::set<int32_t> activeFailures_;
    std::map<const oxr::ElementHeader*, ElementState> states_;
    oxr::ImageElement* root_ = nullptr;
    oxr::TextElement* text_ = nullptr;
    const oxr::ClickAreaRecord* clickList_ = nullptr;
    bool clicksRegistered_ = false;
    RgbaImage surface_;
    std::string textFontName_;
    double totalFlow_ = 0.0;
    int32_t textDraws_ = 0;
    std::vector<std::string> complaints_;
};

}  // namespace gaugehost
