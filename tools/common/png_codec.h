// PNG files through libpng: the one PNG writer and reader of the tools.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace oxr::tools {

enum class PngChannels : int32_t { Rgb = 3, Rgba = 4 };

// 8-bit samples, rows top first, `channels` bytes per pixel, no padding.
struct PngPixels {
    int32_t width = 0;
    int32_t height = 0;
    PngChannels channels = PngChannels::Rgba;
    std::span<const uint8_t> samples;
};

// The PNG file's bytes. Throws ToolError when libpng cannot encode.
std::vector<uint8_t> encodePng(const PngPixels& pixels);

// encodePng, then writeFileAtomically.
void writePngFile(const std::string& path, const PngPixels& pixels);

// Any PNG as 8-bit RGBA; throws ToolError naming `path` on failure.
struct DecodedPng {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};
DecodedPng readPngFile(const std::string& path);

}  // namespace oxr::tools
