// Loads a gauge module as the simulator does and finds its two exports.
#pragma once

#include <string>

#include "abi/module_records.h"

namespace oxr::testing {

struct LoadedModule {
    void* handle = nullptr;
    LinkageRecord* linkage = nullptr;
    ImportList* imports = nullptr;
    std::string error;  // empty when loaded and both exports found
};

LoadedModule loadModule(const std::string& path);
// Whether the module exports a symbol of this name.
bool exportsSymbol(const LoadedModule& module, const char* name);
void unloadModule(LoadedModule& module);

}  // namespace oxr::testing
