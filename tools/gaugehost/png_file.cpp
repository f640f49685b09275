#include "png_file.h"

#include <png.h>

#include <cstring>

#include "file_io.h"
#include "host_error.h"

namespace gaugehost {

static_assert(sizeof(Rgba) == 4, "pixels are handed to libpng as packed RGBA bytes");

void writePng(const std::string& path, const RgbaImage& image) {
    writeAtomically(path, [&](const std::string& temp) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.width);
        png.height = static_cast<png_uint_32>(image.height);
        png.format = PNG_FORMAT_RGBA;
        const int ok = png_image_write_to_file(&png, temp.c_str(), 0, image.pixels.data(), 0, nullptr);
        png_image_free(&png);
        return ok != 0;
    });
}

RgbaImage readPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
        throw HostError("cannot read PNG " + path + ": " + png.message);
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        const std::string why = png.message;
        png_image_free(&png);
        throw HostError("cannot read PNG " + path + ": " + why);
    }
    return image;
}

}  // namespace gaugehost
