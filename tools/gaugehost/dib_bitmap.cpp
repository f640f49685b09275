/*
 * Turns bitmap bytes into an RGBA image in two stages: the headers are read and checked against
 * the byte count, then the rows are copied pixel by pixel. loadDibFile only fetches the bytes
 * under the size limit and passes its path on as the name for messages. After the header checks,
 * the copy loop needs just one more, on palette indexes.
 */
#include "dib_bitmap.h"

#include "common/message_text.h"
#include "common/tool_error.h"
#include "file_io.h"

namespace oxr::gaugehost {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr int32_t kLargestSide = 4096;

// Checks no bounds: the caller must know that at + 3 lies inside the span. The top byte is made
// unsigned before the shift, since 128 or more shifted by 24 does not fit an int.
uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

}  // namespace

RgbaImage decodeDib(std::span<const uint8_t> bytes, const std::string& name) {
    auto fail = [&](const std::string& why) {
        return tools::ToolError(tools::pathText(name) + ": not a usable bitmap (" + why + ")");
    };
    size_t pixelsAt = 0;  // 0: straight after the palette
    if (bytes.size() >= kFileHeaderBytes && bytes[0] == 'B' && bytes[1] == 'M') {
        pixelsAt = le32(bytes, 10);
        bytes = bytes.subspan(kFileHeaderBytes);
        if (pixelsAt < kFileHeaderBytes) throw fail("bad pixel offset");
        // From here the offset counts from the info header, as paletteAt does: a file offset of 54
        // becomes 40, the end of a 40-byte header.
        pixelsAt -= kFileHeaderBytes;
    }
    if (bytes.size() < kInfoHeaderBytes) throw fail("too short");
    const uint32_t headerBytes = le32(bytes, 0);
    const int32_t width = static_cast<int32_t>(le32(bytes, 4));
    const int32_t storedHeight = static_cast<int32_t>(le32(bytes, 8));
    const uint16_t planes = le16(bytes, 12);
    const uint16_t bitsPerPixel = le16(bytes, 14);
    const uint32_t compression = le32(bytes, 16);
    uint32_t coloursUsed = le32(bytes, 32);
    if (headerBytes < kInfoHeaderBytes || headerBytes > bytes.size())
        throw fail("header size " + std::to_string(headerBytes));
    const bool bottomUp = storedHeight > 0;
    // In 64 bits: the negation of the most negative height is no int32_t.
    const int64_t height64 = bottomUp ? int64_t{storedHeight} : -int64_t{storedHeight};
    if (width <= 0 || height64 <= 0 || width > kLargestSide || height64 > kLargestSide)
        throw fail("size " + std::to_string(width) + " x " + std::to_string(storedHeight) + ", not 1 to " +
                   std::to_string(kLargestSide) + " pixels a side");
    const auto height = static_cast<int32_t>(height64);
    if (planes != 1) throw fail(std::to_string(planes) + " planes");
    if (compression != 0) throw fail("compressed");
    if (bitsPerPixel != 8 && bitsPerPixel != 24) throw fail(std::to_string(bitsPerPixel) + " bits per pixel");
    if (bitsPerPixel == 8 && coloursUsed == 0) coloursUsed = 256;
    if (bitsPerPixel == 24) coloursUsed = 0;
    if (coloursUsed > 256) throw fail(std::to_string(coloursUsed) + " palette entries");

    const size_t paletteAt = headerBytes;
    if (pixelsAt == 0) pixelsAt = paletteAt + 4u * coloursUsed;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32
    // * 4 gives 16 bytes, the last one padding.
    const size_t rowBytes = (static_cast<size_t>(width) * bitsPerPixel + 31) / 32 * 4;
    if (paletteAt + 4u * coloursUsed > bytes.size() || pixelsAt + rowBytes * height > bytes.size())
        throw fail("truncated: " + std::to_string(bytes.size()) + " bytes");

    RgbaImage image(width, height);
    for (int32_t row = 0; row < height; ++row) {
        const size_t rowAt = pixelsAt + rowBytes * row;
        // With a height of 3, stored row 0 of a bottom-up bitmap lands at y = 2.
        const int32_t y = bottomUp ? height - 1 - row : row;
        for (int32_t x = 0; x < width; ++x) {
            size_t bgrAt = 0;
            if (bitsPerPixel == 8) {
                const uint8_t index = bytes[rowAt + x];
                // A palette may hold fewer than 256 colours; an index past its end would pick up
                // bytes that are not palette entries, or lie beyond the buffer.
                if (index >= coloursUsed) throw fail("pixel index " + std::to_string(index) + " beyond the palette");
                bgrAt = paletteAt + 4u * index;
            } else {
                bgrAt = rowAt + 3u * x;
            }
            image.at(x, y) = {bytes[bgrAt + 2], bytes[bgrAt + 1], bytes[bgrAt], 255};
        }
    }
    return image;
}

RgbaImage loadDibFile(const std::string& path) {
    const std::vector<uint8_t> bytes = readWholeFile(path, "bitmap", kMaxBitmapBytes);
    return decodeDib(bytes, path);
}

}  // namespace oxr::gaugehost
