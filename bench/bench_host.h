// The least a host does to run the gauge: loads the module, offers the
// twelve services (readVariable delivers from a table indexed by token),
// and on each update refreshes the text's two source variables, sets its
// buffer and calls its update callback. What the benchmarks time and count.
#pragma once

#include <cstdint>

#include "abi/element_records.h"
#include "abi/module_records.h"

namespace oxr {
struct ClickAreaRecord;
}

namespace bench {

inline constexpr int kTokenSlots = 320;  // every token the gauge reads is below

struct Case {
    int32_t displayMode;  // 0 FuelFlow, 1 FuelPerMile, 2 Range, 3 CostPerMile
    int32_t speedSource;  // 0 primary, 1 alternate
};
extern const char* const kModeNames[4];
extern const char* const kSourceNames[2];

// Four engines at 5.25 gallons per hour, 120 knots on both speeds, 40 + 40 + 0
// gallons aboard: "21.0 GPH", "0.18 GPM", "  457 NM", "$2.26 PM", and every
// update makes as many host calls as any can.
void setFlightData(double (&values)[kTokenSlots]);

class BenchHost {
public:
    // Loads the module at path and installs its gauge; ok() tells.
    explicit BenchHost(const char* path);
    ~BenchHost();
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;
    bool ok() const { return text_ != nullptr; }

    // Clicks until the gauge is in this mode and speed source.
    void select(const Case& c);
    // One update of the text element: the host's part, then the element's
    // callback (updateReadout) or another in its place.
    double update() { return update(text_->updateCallback); }
    double update(oxr::TextUpdateCallback callback) {
        text_->sourceVariables[0].value = values[137];
        text_->sourceVariables[1].value = values[61];
        text_->textBuffer = buffer;
        return callback(text_->sourceVariables[0].value);
    }
    const oxr::HostServices& services() const { return services_; }
    oxr::TextElement& text() const { return *text_; }

    double values[kTokenSlots] = {};
    char buffer[16] = {};

private:
    void* module_ = nullptr;
    oxr::LinkageRecord* linkage_ = nullptr;
    oxr::ImportList* imports_ = nullptr;
    oxr::HostServices services_{};
    oxr::TextElement* text_ = nullptr;
    friend uint32_t OXR_CALL installClicks(oxr::ClickAreaRecord*, oxr::GaugeDescriptorRecord*, void*);
    const oxr::ClickAreaRecord* clickList_ = nullptr;
    Case selected_{0, 0};  // as loaded
    uint32_t imageRecord_[4] = {};
};

}  // namespace bench
