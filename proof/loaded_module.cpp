/*
 * Loads a module through the platform's loader and looks up its two exported records by name;
 * unloading releases the handle and clears the pointers.
 */
#include "proof/loaded_module.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace proof {

bool loadModule(const char* path, LoadedModule& module) {
#if defined(_WIN32)
    HMODULE handle = LoadLibraryA(path);
    module.handle = reinterpret_cast<void*>(handle);
    if (handle == nullptr) return false;
    module.linkage = reinterpret_cast<oxr::LinkageRecord*>(GetProcAddress(handle, "Linkage"));
    module.imports = reinterpret_cast<oxr::ImportList*>(GetProcAddress(handle, "ImportTable"));
#else
    // RTLD_NOW resolves every function symbol during the load, so an unresolved one fails here and
    // not at a later call.
    module.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module.handle == nullptr) return false;
    module.linkage = static_cast<oxr::LinkageRecord*>(dlsym(module.handle, "Linkage"));
    module.imports = static_cast<oxr::ImportList*>(dlsym(module.handle, "ImportTable"));
#endif
    // If an export is missing, the handle stays in module, and unloadModule is still needed to
    // release it.
    return module.linkage != nullptr && module.imports != nullptr;
}

void unloadModule(LoadedModule& module) {
    if (module.handle != nullptr) {
#if defined(_WIN32)
        FreeLibrary(reinterpret_cast<HMODULE>(module.handle));
#else
        dlclose(module.handle);
#endif
    }
    // The export pointers die with the module. Clearing the handle also makes a second call
    // harmless.
    module = LoadedModule{};
}

}  // namespace proof
