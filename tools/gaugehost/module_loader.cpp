#include "module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host_error.h"

namespace gaugehost {

LoadedModule::LoadedModule(const std::string& path) : path_(path) {
    // dlopen's own messages for a missing file are long; say it plainly.
    if (access(path.c_str(), R_OK) != 0) throw HostError("cannot load module " + path + ": " + std::strerror(errno));
    // A path without a slash would be searched for on the library path.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    handle_ = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        throw HostError("cannot load module " + path + ": " + (why != nullptr ? why : "unknown reason"));
    }
    linkage_ = static_cast<oxr::LinkageRecord*>(dlsym(handle_, "Linkage"));
    imports_ = static_cast<oxr::ImportList*>(dlsym(handle_, "ImportTable"));
    const char* missing = linkage_ == nullptr ? "Linkage" : imports_ == nullptr ? "ImportTable" : nullptr;
    if (missing == nullptr && linkage_->gaugeTable[0] == nullptr) missing = "a gauge in Linkage";
    if (missing == nullptr && imports_->entries[0].id != oxr::kServicesImportId) missing = "the service-table entry in ImportTable";
    if (missing != nullptr) {
        dlclose(handle_);
        throw HostError(path + ": not a gauge module (no " + missing + ")");
    }
}

LoadedModule::~LoadedModule() { dlclose(handle_); }

}  // namespace gaugehost
