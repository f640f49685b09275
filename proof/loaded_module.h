// The gauge module loaded from its file as the simulator loads it (dlopen on
// Linux, LoadLibraryA on Windows), and its two exports.
#pragma once

#include "host/gauge_module.h"

namespace proof {

struct LoadedModule {
    void* handle = nullptr;
    oxr::LinkageRecord* linkage = nullptr;
    oxr::ImportList* imports = nullptr;
};

// False if the file does not load or lacks an export.
bool loadModule(const char* path, LoadedModule& module);
// Unloads it, so that the next load starts from the module's initial data.
void unloadModule(LoadedModule& module);

}  // namespace proof
