// An RGBA picture in memory: what the panel draws into and what the PNG
// writer, the scaler and the contact sheet take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/pixel_box.h"

namespace oxr::gaugehost {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Win32 colour value 0x00BBGGRR as an opaque pixel.
constexpr Rgba fromWin32Colour(uint32_t colour) {
    return {static_cast<uint8_t>(colour & 0xFFu), static_cast<uint8_t>((colour >> 8) & 0xFFu),
            static_cast<uint8_t>((colour >> 16) & 0xFFu), 255};
}

struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgba> pixels;  // rows top first, width pixels each

    RgbaImage() = default;
    RgbaImage(int32_t w, int32_t h, Rgba fill = {})
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    Rgba& at(int32_t x, int32_t y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgba& at(int32_t x, int32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // In 64 bits: a caller's point may be a sum of two host-given coordinates.
    bool contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

using tools::PixelBox;

// Fills the part of `box` that lies in the image.
void fillBox(RgbaImage& image, const PixelBox& box, Rgba colour);

// Copies `source` with its top-left corner at (x, y), leaving out its pure
// black pixels (RGB 0, 0, 0) when `blackIsTransparent`.
void blit(RgbaImage& target, const RgbaImage& source, int32_t x, int32_t y, bool blackIsTransparent);

// Draws `source` over `target` at (x, y), mixing by the source's alpha.
void compositeOver(RgbaImage& target, const RgbaImage& source, int32_t x, int32_t y);

// Each pixel becomes a factor x factor block; no smoothing.
RgbaImage enlarge(const RgbaImage& source, int32_t factor);

// The picture as a PNG file's bytes, through the tools' one PNG codec.
std::vector<uint8_t> encodePng(const RgbaImage& image);
// Any PNG file as 8-bit RGBA. Throws ToolError naming `path` on failure.
RgbaImage readPng(const std::string& path);

}  // namespace oxr::gaugehost
