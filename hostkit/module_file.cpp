#include "hostkit/module_file.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace oxr::hostkit {

#if defined(_WIN32)

ModuleFile::ModuleFile(const std::string& path) : path_(path) {
    handle_ = LoadLibraryA(path.c_str());
    if (handle_ == nullptr) {
        error_ = "cannot load module " + path + ": LoadLibraryA error " + std::to_string(GetLastError());
        return;
    }
#else

ModuleFile::ModuleFile(const std::string& path) : path_(path) {
    // dlopen's own messages for a missing file are long; say it plainly.
    if (access(path.c_str(), R_OK) != 0) {
        error_ = "cannot load module " + path + ": " + std::strerror(errno);
        return;
    }
    // A path without a slash would be searched for on the library path.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    handle_ = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = "cannot load module " + path + ": " + (why != nullptr ? why : "unknown reason");
        return;
    }
#endif
    linkage_ = static_cast<LinkageRecord*>(symbol(kLinkageSymbol));
    imports_ = static_cast<ImportList*>(symbol(kImportTableSymbol));
    const char* missing = linkage_ == nullptr ? "Linkage" : imports_ == nullptr ? "ImportTable" : nullptr;
    if (missing == nullptr && linkage_->gaugeTable[0] == nullptr) missing = "a gauge in Linkage";
    if (missing == nullptr && imports_->entries[0].id != kServicesImportId)
        missing = "the service-table entry in ImportTable";
    if (missing != nullptr) error_ = path + ": not a gauge module (no " + missing + ")";
}

void* ModuleFile::symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

bool ModuleFile::exports(const char* name) const { return symbol(name) != nullptr; }

ModuleFile::~ModuleFile() {
    if (handle_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
}

}  // namespace oxr::hostkit
