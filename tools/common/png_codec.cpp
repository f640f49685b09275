/*
 * Turns 8-bit pixels into PNG bytes, and PNG files back into RGBA pixels, through libpng's
 * simplified interface, in which one png_image struct carries the size, the format and the error
 * message from call to call. Writing a file encodes the whole picture in memory first, so a failed
 * encoding throws before the file is touched. Each libpng failure becomes a ToolError.
 */
#include "png_codec.h"

#include <png.h>

#include <cstring>

#include "atomic_file.h"
#include "message_text.h"
#include "tool_error.h"

namespace oxr::tools {

std::vector<uint8_t> encodePng(const PngPixels& pixels) {
    const auto channels = static_cast<size_t>(pixels.channels);
    const size_t expected = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * channels;
    // libpng is handed a bare pointer, so the sample count must match exactly: 4 x 2 pixels of
    // Rgba need 4 * 2 * 4 = 32 bytes.
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.samples.size() != expected)
        throw ToolError("cannot encode a PNG of " + std::to_string(pixels.width) + " x " +
                        std::to_string(pixels.height) + " pixels from " + std::to_string(pixels.samples.size()) +
                        " bytes");
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(pixels.width);
    png.height = static_cast<png_uint_32>(pixels.height);
    png.format = pixels.channels == PngChannels::Rgba ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size; the second call fills a buffer of that
    // size.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, pixels.samples.data(), 0, nullptr) == 0)
        throw ToolError(std::string("cannot encode PNG: ") + png.message);
    std::vector<uint8_t> bytes(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels.samples.data(), 0, nullptr) == 0)
        throw ToolError(std::string("cannot encode PNG: ") + png.message);
    bytes.resize(size);
    return bytes;
}

void writePngFile(const std::string& path, const PngPixels& pixels) { writeFileAtomically(path, encodePng(pixels)); }

DecodedPng readPngFile(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
        throw ToolError("cannot read PNG " + pathText(path) + ": " + png.message);
    // Set between the two read calls: libpng converts to this format, and PNG_IMAGE_SIZE depends
    // on it.
    png.format = PNG_FORMAT_RGBA;
    DecodedPng decoded{static_cast<int32_t>(png.width), static_cast<int32_t>(png.height), {}};
    decoded.rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, decoded.rgba.data(), 0, nullptr) == 0) {
        const std::string why = png.message;
        png_image_free(&png);
        throw ToolError("cannot read PNG " + pathText(path) + ": " + why);
    }
    return decoded;
}

}  // namespace oxr::tools
