// RGBA images as PNG files, through libpng.
#pragma once

#include <string>

#include "rgba_image.h"

namespace gaugehost {

// Writes 8-bit RGBA to a temporary name and renames it to `path` when
// complete. Throws HostError naming `path` on failure.
void writePng(const std::string& path, const RgbaImage& image);

// Reads any PNG as 8-bit RGBA. Throws HostError naming `path` on failure.
RgbaImage readPng(const std::string& path);

}  // namespace gaugehost
