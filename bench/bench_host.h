// The least a host does to run the gauge, over the host kit: the twelve
// services with the kit's parts, readVariable delivering straight from the
// kit's token slots, and on each update the text's two source variables
// refreshed, its buffer set and its update callback called. What the
// benchmarks time and count.
#pragma once

#include <cstdint>

#include "abi/element_records.h"
#include "abi/module_records.h"
#include "hostkit/host_kit.h"
#include "hostkit/module_file.h"

namespace oxr::bench {

struct Case {
    int32_t displayMode;  // 0 FuelFlow, 1 FuelPerMile, 2 Range, 3 CostPerMile
    int32_t speedSource;  // 0 primary, 1 alternate
};
extern const char* const kModeNames[4];
extern const char* const kSourceNames[2];

// Four engines at 5.25 gallons per hour, 120 knots on both speeds, 40 + 40 + 0
// gallons aboard: "21.0 GPH", "0.18 GPM", "  457 NM", "$2.26 PM", and every
// update makes as many host calls as any can.
void setFlightData(oxr::hostkit::VariableStore& variables);

class BenchHost : public oxr::hostkit::HostKit<BenchHost> {
    using Kit = oxr::hostkit::HostKit<BenchHost>;

public:
    static constexpr std::size_t kTextBytes = 16;

    // Installs and initializes the loaded module's gauge with the flight data.
    explicit BenchHost(const oxr::hostkit::ModuleFile& module);
    ~BenchHost();

    // Clicks until the gauge is in this mode and speed source.
    void select(const Case& c);
    // One update of the text element: the host's part, then the element's
    // callback (updateReadout) or another in its place.
    double update() { return update(text_->updateCallback); }
    double update(oxr::TextUpdateCallback callback) {
        text_->sourceVariables[0].value = variables().slotValue(oxr::kTokenEngine1Flow);
        text_->sourceVariables[1].value = variables().slotValue(oxr::kTokenPrimarySpeed);
        text_->textBuffer = buffer_;
        return callback(text_->sourceVariables[0].value);
    }
    oxr::TextElement& text() const { return *text_; }
    const char* buffer() const { return buffer_; }

    // The gauge reads only the simulator's tokens, each with a slot.
    uint32_t readVariable(oxr::HostVariable* v) {
        v->value = variables().slotValue(v->token);
        return 0;
    }

private:
    oxr::TextElement* text_ = nullptr;
    char* buffer_ = nullptr;
    Case selected_{0, 0};  // as loaded
};

}  // namespace oxr::bench
