// Reads a Win32 device-independent bitmap, as a bitmap resource stores it
// (BITMAPINFOHEADER, palette, rows) or as a .bmp file (the same after a
// 14-byte file header). Uncompressed 8-bit paletted and 24-bit rows, stored
// bottom-up or top-down.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "rgba_image.h"

namespace oxr::gaugehost {

// The largest bitmap file: a 4096 x 4096 picture of 24-bit rows and headers.
inline constexpr size_t kMaxBitmapBytes = size_t{64} << 20;

// The picture, every pixel opaque. Throws tools::ToolError naming `name` when the
// bytes are not such a bitmap.
RgbaImage decodeDib(std::span<const uint8_t> bytes, const std::string& name);

// Reads and decodes the file.
RgbaImage loadDibFile(const std::string& path);

}  // namespace oxr::gaugehost
