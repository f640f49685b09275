// RGBA images as PNG files, through the tools' one PNG codec.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rgba_image.h"

namespace gaugehost {

// The PNG file's bytes for an 8-bit RGBA picture.
std::vector<uint8_t> encodePng(const RgbaImage& image);

// Writes the picture whole or not at all (tools::writeFileAtomically).
// Throws HostError naming `path` on failure.
void writePng(const std::string& path, const RgbaImage& image);

// Reads any PNG as 8-bit RGBA. Throws HostError naming `path` on failure.
RgbaImage readPng(const std::string& path);

}  // namespace gaugehost
