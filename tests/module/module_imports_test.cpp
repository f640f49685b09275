// What the built Linux module takes from its surroundings. The gauge
// allocates nothing, so the module may import no allocation routine, and it
// needs no library at all. (The Windows module's imports, USER32's wsprintfA
// alone, are checked in its own build, by tests/win32/check-module-file.)
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "module/command_lines.h"

namespace {

using oxr::test::commandLines;

// Names of the dynamic symbols the module needs from elsewhere.
std::set<std::string> undefinedDynamicSymbols(const std::string& path) {
    std::set<std::string> names;
    for (const std::string& line : commandLines("nm -D --undefined-only '" + path + "'")) {
        if (!line.empty()) names.insert(line.substr(line.find_last_of(' ') + 1));
    }
    return names;
}

// Routines that hand out or take back memory: the C library's, the C++
// operators new and delete (every overload), and the system's.
bool isAllocationRoutine(const std::string& name) {
    static const std::set<std::string> kNames = {
        "malloc",       "free",          "calloc",         "realloc",
        "reallocarray", "aligned_alloc", "posix_memalign", "memalign",
        "valloc",       "pvalloc",       "strdup",         "strndup",
        "mmap",         "mmap64",        "munmap",         "sbrk",
        "brk",          "__libc_malloc", "__libc_free",    "__cxa_allocate_exception",
        "HeapAlloc",    "HeapFree",      "LocalAlloc",     "GlobalAlloc",
        "VirtualAlloc",
    };
    const std::string base = name.substr(0, name.find('@'));  // versioned names, e.g. malloc@GLIBC_2.2.5
    for (const char* prefix : {"_Znw", "_Zna", "_Zdl", "_Zda"}) {
        if (base.rfind(prefix, 0) == 0) return true;
    }
    return kNames.count(base) != 0;
}

TEST(ModuleImports, AllocationRoutinesAreRecognised) {
    const std::pair<const char*, bool> cases[] = {
        {"malloc", true},         {"free@GLIBC_2.2.5", true},
        {"_Znwm", true},          {"_ZdlPvm", true},
        {"_Znam", true},          {"_ZdaPv", true},
        {"posix_memalign", true}, {"memcpy", false},
        {"wsprintfA", false},     {"__asan_report_load8", false},
    };
    for (const auto& [name, allocates] : cases) EXPECT_EQ(isAllocationRoutine(name), allocates) << name;
}

TEST(ModuleImports, LinuxModuleImportsNoAllocationRoutine) {
    for (const std::string& name : undefinedDynamicSymbols(OXR_MODULE_PATH)) {
        EXPECT_FALSE(isAllocationRoutine(name)) << OXR_MODULE_PATH << " imports " << name;
    }
}

#if OXR_FREESTANDING_MODULE
TEST(ModuleImports, LinuxModuleImportsNothing) {
    EXPECT_EQ(undefinedDynamicSymbols(OXR_MODULE_PATH), std::set<std::string>{});
}
#endif

}  // namespace
