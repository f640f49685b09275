/*
 * Writes the picture through libpng one enlarged row at a time, reusing a single row buffer.
 * Failures of the file, of libpng's setup or of its writing all come back as false, with the
 * libpng structures and the file released first.
 */
#include "png_writer.h"

#include <cstddef>
#include <png.h>

#include <cstdio>
#include <vector>

namespace bezel {

bool write_png_scaled(const char* path, const BezelPicture& picture, int32_t scale)
{
    if (scale < 1) {
        return false;
    }
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    // One test covers both creations, since info is also null when png is.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    const auto width = static_cast<size_t>(kWidth * scale);
    std::vector<png_byte> row(width * 3);
    // libpng reports errors by longjmp; nothing with a destructor is created
    // between here and the end of the writing.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(kHeight * scale), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < kHeight * scale; ++y) {
        for (size_t x = 0; x < width; ++x) {
            // Division repeats each source pixel: at scale 4, output row 5, column 9 reads source
            // row 1, column 2.
            const size_t source = static_cast<size_t>((y / scale) * kWidth) + x / static_cast<size_t>(scale);
            const Rgb& c = picture.palette[picture.pixels[source]];
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show only here.
    return std::fclose(file) == 0;
}

}  // namespace bezel
