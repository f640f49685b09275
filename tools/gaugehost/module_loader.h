// Loads a gauge module through the host kit and finds its two exports,
// Linkage and ImportTable, by name; a module that does not load is a
// HostError.
#pragma once

#include <string>

#include "abi/module_records.h"
#include "hostkit/module_file.h"

namespace gaugehost {

class LoadedModule {
public:
    // Throws HostError naming the file when it cannot be loaded or lacks an export.
    explicit LoadedModule(const std::string& path);

    const std::string& path() const { return file_.path(); }
    oxr::LinkageRecord& linkage() const { return file_.linkage(); }
    oxr::ImportList& imports() const { return file_.imports(); }
    // The module's first gauge.
    oxr::GaugeDescriptorRecord& gauge() const { return file_.gauge(); }

private:
    oxr::hostkit::ModuleFile file_;
};

}  // namespace gaugehost
