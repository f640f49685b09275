/*
 * Lays the picture out as bitmap bytes: writeDib puts header, palette and rows one after the
 * other, and writeBmpFileHeader makes the separate block that precedes them in a file. Numbers are
 * written byte by byte, lowest first, so the result depends on neither the machine's byte order
 * nor alignment.
 */
#include "dib_writer.h"

#include <cstddef>

namespace oxr::bezelgen {

namespace {

void putU16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

// For example, 10032 (0x2730) becomes 30 27 00 00.
void putU32(uint8_t* at, uint32_t v) {
    putU16(at, v & 0xFFFFu);
    putU16(at + 2, v >> 16);
}

}  // namespace

void writeDib(const BezelPicture& picture, uint8_t* out) {
    putU32(out + 0, kInfoHeaderSize);
    putU32(out + 4, kWidth);
    putU32(out + 8, kHeight);  // positive: rows stored bottom-up
    putU16(out + 12, 1);       // planes
    putU16(out + 14, 8);       // bits per pixel
    putU32(out + 16, 0);       // no compression
    putU32(out + 20, kPixelBytes);
    putU32(out + 24, 0);             // horizontal resolution: unspecified
    putU32(out + 28, 0);             // vertical resolution
    putU32(out + 32, kPaletteSize);  // colours used
    putU32(out + 36, kPaletteSize);  // important colours

    uint8_t* entry = out + kInfoHeaderSize;
    for (const Rgb& c : picture.palette) {
        entry[0] = c.b;
        entry[1] = c.g;
        entry[2] = c.r;
        entry[3] = 0;
        entry += 4;
    }

    uint8_t* row = out + kInfoHeaderSize + kPaletteBytes;
    // The picture holds its top row first, so row 58 is written first, at offset 40 + 1024 = 1064.
    for (int32_t y = kHeight - 1; y >= 0; --y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            row[x] = picture.pixels[static_cast<size_t>(y * kWidth + x)];
        }
        row += kRowBytes;
    }
}

void writeBmpFileHeader(uint8_t* out) {
    out[0] = 'B';
    out[1] = 'M';
    putU32(out + 2, kBmpFileSize);
    putU32(out + 6, 0);                                                   // reserved
    // Counted from the start of the file: 14 + 40 + 1024 = 1078.
    putU32(out + 10, kFileHeaderSize + kInfoHeaderSize + kPaletteBytes);  // offset of the pixels
}

}  // namespace oxr::bezelgen
