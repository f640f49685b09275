// Checks a gauge module's file before the platform's loader maps it: a file
// cut short or made for another machine would otherwise fault inside the
// loader (SIGBUS when a mapped segment reaches past the end of the file)
// instead of being refused with a reason. ModuleFile checks every file so
// before it loads it; a host may check one earlier too, before it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace oxr::hostkit {

// The largest module file a host loads.
inline constexpr std::size_t kMaxModuleBytes = std::size_t{64} << 20;

// Why `bytes` are no module this process can load, or empty when they are.
// On Linux: an ELF file of the process's class, byte order and machine, of
// type ET_DYN, whose program headers and every segment's file bytes lie
// inside the file. On Win32: a PE DLL for the process's machine and word
// size whose headers and every section's file bytes lie inside the file.
std::string moduleFileFault(std::span<const uint8_t> bytes);

// Reads the file (a regular one, at most kMaxModuleBytes) and checks it:
// "cannot load module PATH: reason", or empty when it may be loaded.
std::string checkModuleFile(const std::string& path);

}  // namespace oxr::hostkit
