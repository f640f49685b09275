/*
 * Turns a module file's load error into a HostError during construction.
 */
#include "module_loader.h"

#include "host_error.h"

namespace gaugehost {

LoadedModule::LoadedModule(const std::string& path) : file_(path) {
    if (!file_.ok()) throw HostError(file_.error());
}

}  // namespace gaugehost
