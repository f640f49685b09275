// Files in and out. Everything the host writes goes to a temporary name in
// the same directory first and is renamed when complete, so a failed run
// leaves no half-written file behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gaugehost {

// The whole file; throws HostError naming the file if it cannot be read.
std::vector<uint8_t> readWholeFile(const std::string& path, const char* what);

// Calls `write` with a temporary path beside `path`, then renames it to
// `path`. `write` returns false (or throws) on failure; the temporary file
// is removed and HostError names `path`.
void writeAtomically(const std::string& path, const std::function<bool(const std::string& tempPath)>& write);

// Writes `bytes` to `path` through writeAtomically.
void writeTextFile(const std::string& path, const std::string& bytes);

// Creates the directory and its parents if missing; throws HostError if it cannot.
void makeDirectories(const std::string& path);

// The directory part of a path, "." when there is none.
std::string directoryOf(const std::string& path);

}  // namespace gaugehost
