#include "bench/bench_host.h"

#include <dlfcn.h>

#include <initializer_list>

#include "abi/click_area_records.h"

namespace bench {

const char* const kModeNames[4] = {"FuelFlow", "FuelPerMile", "Range", "CostPerMile"};
const char* const kSourceNames[2] = {"primary", "alternate"};

namespace {
BenchHost* current = nullptr;
double* currentValues = nullptr;

uint32_t OXR_CALL element(oxr::ElementHeader*) { return 0; }
uint32_t OXR_CALL elementWord(oxr::ElementHeader*, uint32_t) { return 0; }
uint32_t OXR_CALL clicks(oxr::ClickAreaRecord*, oxr::GaugeDescriptorRecord*) { return 0; }
uint32_t OXR_CALL registerVariable(oxr::HostVariable*) { return 0; }
uint32_t OXR_CALL readVariable(oxr::HostVariable* v) {
    v->value = currentValues[v->token];
    return 0;
}
}  // namespace

uint32_t OXR_CALL installClicks(oxr::ClickAreaRecord* list, oxr::GaugeDescriptorRecord*, void*) {
    current->clickList_ = list;
    return 0;
}

void setFlightData(double (&values)[kTokenSlots]) {
    values[267] = 4.0;
    for (int token : {137, 172, 207, 242}) values[token] = 5.25;
    values[61] = 120.0;
    values[32] = 120.0;
    values[304] = 40.0;
    values[305] = 40.0;
    values[303] = 0.0;
}

BenchHost::BenchHost(const char* path) {
    module_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) return;
    linkage_ = static_cast<oxr::LinkageRecord*>(dlsym(module_, "Linkage"));
    imports_ = static_cast<oxr::ImportList*>(dlsym(module_, "ImportTable"));
    if (linkage_ == nullptr || imports_ == nullptr) return;
    services_.queryElements = element;
    services_.installElements = elementWord;
    services_.initializeElements = element;
    services_.updateElements = element;
    services_.generateElements = elementWord;
    services_.drawElements = element;
    services_.killElements = element;
    services_.installClickArea = installClicks;
    services_.registerClickArea = clicks;
    services_.unregisterClickArea = clicks;
    services_.registerVariable = registerVariable;
    services_.readVariable = readVariable;
    imports_->entries[0].address = &services_;
    current = this;
    currentValues = values;
    setFlightData(values);

    oxr::GaugeDescriptorRecord* gauge = linkage_->gaugeTable[0];
    auto* bezel = reinterpret_cast<oxr::ImageElement*>(gauge->elementList[0]);
    bezel->loadedImage = imageRecord_;
    gauge->install(0);
    gauge->initialize();
    text_ = reinterpret_cast<oxr::TextElement*>(bezel->header.nextElements[0]);
}

BenchHost::~BenchHost() {
    if (linkage_ != nullptr && text_ != nullptr) linkage_->gaugeTable[0]->kill();
    current = nullptr;
    if (module_ != nullptr) dlclose(module_);
}

void BenchHost::select(const Case& c) {
    // The child area, second in the list, takes both clicks.
    const oxr::ClickHandler handler = clickList_[1].clickHandler;
    int32_t point[2] = {76, 30};
    for (; selected_.displayMode != c.displayMode; selected_.displayMode = (selected_.displayMode + 1) % 4) {
        handler(point, oxr::LeftClick);
    }
    if (selected_.speedSource != c.speedSource) {
        handler(point, oxr::RightClick);
        selected_.speedSource = c.speedSource;
    }
}

}  // namespace bench
