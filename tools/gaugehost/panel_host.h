// A substitute for the simulator's panel: loads a gauge module, offers the
// panel services the gauge uses, and runs the gauge's life.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "face/click_area.h"
#include "face/element_records.h"
#include "host/gauge_module.h"

namespace gaugehost {

class PanelHost {
public:
    // Loads the module and writes the service table into its ImportTable.
    // On failure, ok() is false and error() says why.
    explicit PanelHost(const std::string& modulePath);
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    bool ok() const { return gauge_ != nullptr; }
    const std::string& error() const { return error_; }

    // Current value of a host variable, by token, as readVariable delivers it.
    void setVariable(int32_t token, double value) { variables_[token] = value; }

    void start(uint32_t installWord);  // module init, query, install, initialize
    void panelUpdate();                // update, generate, draw
    void stop();                       // kill, module deinit
    // A click inside the face: calls the child area's handler if the event is
    // in its mask. Returns whether a handler was called.
    bool click(uint32_t eventWord, int32_t x, int32_t y);

    const char* readout() const { return text_; }
    uint32_t textColor() const;
    double totalFlow() const { return totalFlow_; }

private:
    friend struct PanelServices;
    void refreshText(oxr::TextElement& text);

    void* module_ = nullptr;
    std::string error_;
    oxr::LinkageRecord* linkage_ = nullptr;
    oxr::ImportList* imports_ = nullptr;
    oxr::GaugeDescriptorRecord* gauge_ = nullptr;
    oxr::HostServices services_{};
    std::map<int32_t, double> variables_;
    const oxr::ClickAreaRecord* clickList_ = nullptr;
    bool clicksRegistered_ = false;
    oxr::TextElement* textElement_ = nullptr;
    uint32_t imageRecord_[4] = {};
    char text_[64] = {};
    double totalFlow_ = 0.0;
};

}  // namespace gaugehost
