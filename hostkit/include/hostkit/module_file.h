// A gauge module loaded from its file, as the simulator loads it (dlopen on
// Linux, LoadLibraryA on Win32), with its two exports found by name.
#pragma once

#include <string>

#include "abi/module_records.h"

namespace oxr::hostkit {

class ModuleFile {
public:
    // Checks the file at path (checkModuleFile), then loads it; a path
    // without a folder names a file in the working folder. ok() tells
    // whether the module loaded, exports Linkage and ImportTable, has a gauge
    // and asks for the service table; error() says why not, naming the file.
    explicit ModuleFile(const std::string& path);
    ~ModuleFile();
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    // Valid only when ok().
    LinkageRecord& linkage() const { return *linkage_; }
    ImportList& imports() const { return *imports_; }
    GaugeDescriptorRecord& gauge() const { return *linkage_->gaugeTable[0]; }
    // Whether the module exports a symbol of this name.
    bool exports(const char* name) const;
    // What the loader returned: dlopen's handle, or the module's HMODULE.
    void* handle() const { return handle_; }

private:
    void* symbol(const char* name) const;

    std::string path_;
    std::string error_;
    void* handle_ = nullptr;
    LinkageRecord* linkage_ = nullptr;
    ImportList* imports_ = nullptr;
};

}  // namespace oxr::hostkit
