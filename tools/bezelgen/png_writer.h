// Writes the bezel as an enlarged PNG, for looking at the artwork.
#pragma once

#include <cstdint>

#include "bezel_art.h"

namespace bezel {

// Writes `picture` to `path` as 8-bit RGB, each pixel a scale x scale block.
// Returns false if the file cannot be written.
bool write_png_scaled(const char* path, const BezelPicture& picture, int32_t scale);

}  // namespace bezel
