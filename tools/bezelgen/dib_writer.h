// Serialises the bezel as a Win32 bitmap resource: a device-independent
// bitmap without file header (BITMAPINFOHEADER, palette, rows bottom-up).
#pragma once

#include <cstdint>

#include "bezel_art.h"

namespace oxr::bezelgen {

inline constexpr int32_t kInfoHeaderSize = 40;
inline constexpr int32_t kPaletteBytes = 4 * kPaletteSize;  // blue, green, red, 0
inline constexpr int32_t kRowBytes = kWidth;                // 8 bpp, already a multiple of 4
inline constexpr int32_t kPixelBytes = kRowBytes * kHeight;
inline constexpr int32_t kDibSize = kInfoHeaderSize + kPaletteBytes + kPixelBytes;
static_assert(kRowBytes % 4 == 0, "DIB rows are padded to 4 bytes; the bezel needs none");
static_assert(kDibSize == 10032);

// The 14-byte header that makes the resource a stand-alone .bmp file.
inline constexpr int32_t kFileHeaderSize = 14;
inline constexpr int32_t kBmpFileSize = kFileHeaderSize + kDibSize;

// Writes the resource bytes of `picture` into out[kDibSize].
void writeDib(const BezelPicture& picture, uint8_t* out);

// Writes the file header of a .bmp holding that resource into
// out[kFileHeaderSize]; the resource bytes follow it in the file.
void writeBmpFileHeader(uint8_t* out);

}  // namespace oxr::bezelgen
