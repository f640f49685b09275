// Checks a gauge module's file before dlopen maps it: a file cut short or
// made for another machine would otherwise fault inside the loader (SIGBUS
// when a mapped segment reaches past the end of the file) instead of being
// refused with a reason.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace gaugehost {

// The largest module file the desk host loads.
inline constexpr size_t kMaxModuleBytes = size_t{64} << 20;

// Why `bytes` are no shared object this process can load (an ELF file of its
// class, byte order and machine, of type ET_DYN, whose program headers and
// every segment's file bytes lie inside the file), or empty when they are.
std::string moduleFileFault(std::span<const uint8_t> bytes);

// Reads the file (at most kMaxModuleBytes) and throws HostError "cannot load
// module PATH: reason" unless moduleFileFault finds nothing.
void checkModuleFile(const std::string& path);

}  // namespace gaugehost
