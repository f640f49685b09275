// Files in. What the host writes goes through tools::OutputFile, which
// leaves no half-written file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxr::gaugehost {

// The whole file, at most `limit` bytes; throws tools::ToolError naming the file if
// it cannot be read or is larger.
std::vector<uint8_t> readWholeFile(const std::string& path, const char* what, size_t limit);

// "64 MiB", "256 KiB" or "100 bytes", for messages about limits.
std::string sizeText(size_t bytes);

}  // namespace oxr::gaugehost
