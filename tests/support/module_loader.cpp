#include "support/module_loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace oxr::testing {

#if defined(_WIN32)

static void* findSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

LoadedModule loadModule(const std::string& path) {
    LoadedModule module;
    module.handle = LoadLibraryA(path.c_str());
    if (module.handle == nullptr) {
        module.error = "LoadLibraryA failed for " + path + ", error " + std::to_string(GetLastError());
        return module;
    }
#else

static void* findSymbol(void* handle, const char* name) { return dlsym(handle, name); }

LoadedModule loadModule(const std::string& path) {
    LoadedModule module;
    module.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module.handle == nullptr) {
        module.error = dlerror();
        return module;
    }
#endif
    module.linkage = static_cast<LinkageRecord*>(findSymbol(module.handle, "Linkage"));
    module.imports = static_cast<ImportList*>(findSymbol(module.handle, "ImportTable"));
    if (module.linkage == nullptr || module.imports == nullptr) module.error = path + " lacks Linkage or ImportTable";
    return module;
}

bool exportsSymbol(const LoadedModule& module, const char* name) {
    return module.handle != nullptr && findSymbol(module.handle, name) != nullptr;
}

void unloadModule(LoadedModule& module) {
    if (module.handle == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(module.handle));
#else
    dlclose(module.handle);
#endif
    module = LoadedModule{};
}

}  // namespace oxr::testing
