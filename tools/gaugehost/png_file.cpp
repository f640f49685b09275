/*
 * Carries a picture between memory and PNG bytes: pixels are encoded through a byte view without
 * an intermediate copy, and decoded samples come back in one block copy.
 */
#include "png_file.h"

#include <cstring>

#include "atomic_file.h"
#include "png_codec.h"

namespace gaugehost {

static_assert(sizeof(Rgba) == 4, "pixels are handed to libpng as packed RGBA bytes");

std::vector<uint8_t> encodePng(const RgbaImage& image) {
    const auto* samples = reinterpret_cast<const uint8_t*>(image.pixels.data());
    return tools::encodePng({image.width, image.height, tools::PngChannels::Rgba,
                             std::span<const uint8_t>(samples, image.pixels.size() * sizeof(Rgba))});
}

void writePng(const std::string& path, const RgbaImage& image) { tools::writeFileAtomically(path, encodePng(image)); }

RgbaImage readPng(const std::string& path) {
    const tools::DecodedPng decoded = tools::readPngFile(path);
    RgbaImage image(decoded.width, decoded.height);
    // The image was sized from the same decoded width and height, so the decoder must supply
    // exactly width * height * 4 bytes.
    std::memcpy(image.pixels.data(), decoded.rgba.data(), decoded.rgba.size());
    return image;
}

}  // namespace gaugehost
