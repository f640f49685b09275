// What the fault shim (fault_shim.cpp) and the tests that load it share: the
// record of calls kept in a file that every process of a run maps, the
// helpers a tool forks and the programs it runs included.
//
// The shim is set by the environment of the program under test:
//   OXR_FAULT_FOLDER  an absolute folder with no symbolic link in it; only
//                     calls on files and folders inside it are counted
//   OXR_FAULT_RECORD  the record's file, outside that folder
//   OXR_FAULT         "CALL:N:HOW": the Nth counted call of CALL fails with
//                     the errno HOW (EIO, ENOSPC, ...) or, for write, "short"
//                     writes only half what it was asked, or "pause" holds
//                     the call until the test lets it go on (FaultRecord's
//                     paused and resume); unset, calls are only counted
#pragma once

#include <cstdint>

namespace oxr::faults {

// The calls the shim counts, each family under one name.
enum class Call : int {
    fsync,      // fsync
    rename,     // rename, renameat
    renameat2,  // renameat2
    flock,      // flock
    write,      // write
    mkdir,      // mkdir, mkdirat
    unlink,     // unlink, unlinkat, rmdir
};
inline constexpr int kCalls = 7;
inline constexpr const char* kCallNames[kCalls] = {"fsync", "rename", "renameat2", "flock", "write", "mkdir", "unlink"};

struct FaultRecord {
    uint32_t counts[kCalls];  // counted calls so far, all processes together
    uint32_t injected;        // 1 once the fault was made (or the pause began)
    uint32_t paused;          // 1 while a "pause" holds its call; written by the shim
    uint32_t resume;          // set to 1 by the test to let a paused call go on
    char injectedPath[1024];  // what the failed call named, terminated
};

}  // namespace oxr::faults
