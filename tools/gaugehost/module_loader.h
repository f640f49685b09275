// Loads a gauge module with dlopen and finds its two exports, Linkage and
// ImportTable, by name.
#pragma once

#include <string>

#include "abi/module_records.h"

namespace gaugehost {

class LoadedModule {
public:
    // Throws HostError naming the file when it cannot be loaded or lacks an export.
    explicit LoadedModule(const std::string& path);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const std::string& path() const { return path_; }
    oxr::LinkageRecord& linkage() const { return *linkage_; }
    oxr::ImportList& imports() const { return *imports_; }
    // The module's first gauge.
    oxr::GaugeDescriptorRecord& gauge() const { return *linkage_->gaugeTable[0]; }

private:
    std::string path_;
    void* handle_ = nullptr;
    oxr::LinkageRecord* linkage_ = nullptr;
    oxr::ImportList* imports_ = nullptr;
};

}  // namespace gaugehost
