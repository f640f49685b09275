#include "hostkit/module_file.h"

#include "hostkit/module_file_check.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace oxr::hostkit {

#if defined(_WIN32)

ModuleFile::ModuleFile(const std::string& path) : path_(path) {
    error_ = checkModuleFile(path);
    if (!ok()) return;
    // A path without a folder would be searched for in the system's folders.
    const std::string openPath = path.find_first_of("/\\") == std::string::npos ? ".\\" + path : path;
    handle_ = LoadLibraryA(openPath.c_str());
    if (handle_ == nullptr) {
        error_ = "cannot load module " + path + ": LoadLibraryA error " + std::to_string(GetLastError());
        return;
    }
#else

ModuleFile::ModuleFile(const std::string& path) : path_(path) {
    // The file checked first: dlopen's own messages are long, and a file cut
    // short would fault inside it.
    error_ = checkModuleFile(path);
    if (!ok()) return;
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
