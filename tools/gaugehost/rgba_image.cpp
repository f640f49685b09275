/*
 * Pixel work on RGBA images, plus their passage to and from PNG through the shared codec. The
 * drawing functions change the target in place and clip to it, so a box or source may lie partly
 * or wholly outside. blit replaces pixels, compositeOver blends them by the source's alpha.
 */
#include "rgba_image.h"

#include <algorithm>
#include <cstring>

#include "common/png_codec.h"

namespace oxr::gaugehost {

void fillBox(RgbaImage& image, const PixelBox& box, Rgba colour) {
    // Each bound lies between 0 and the image's side once clamped.
    const int32_t x0 = std::max(box.x, 0), x1 = static_cast<int32_t>(std::min<int64_t>(box.right(), image.width));
    const int32_t y0 = std::max(box.y, 0), y1 = static_cast<int32_t>(std::min<int64_t>(box.bottom(), image.height));
    // Nothing is left after clipping; at() and the fill count below need at least one pixel. A box
    // from -3 to 7 on an image 5 wide fills columns 0 to 4.
    if (x0 >= x1 || y0 >= y1) return;
    // The first row pixel by pixel, the others copied from it: a copy moves
    // whole blocks at a time.
    Rgba* const first = &image.at(x0, y0);
    std::fill_n(first, x1 - x0, colour);
    for (int32_t y = y0 + 1; y < y1; ++y) std::copy_n(first, x1 - x0, &image.at(x0, y));
}

void blit(RgbaImage& target, const RgbaImage& source, int32_t x, int32_t y, bool blackIsTransparent) {
    for (int32_t sy = 0; sy < source.height; ++sy) {
        for (int32_t sx = 0; sx < source.width; ++sx) {
            const Rgba& p = source.at(sx, sy);
            // Summed in 64 bits, as an offset near the 32-bit limit would overflow before the
            // bounds test.
            const int64_t tx = int64_t{x} + sx, ty = int64_t{y} + sy;
            if (!target.contains(tx, ty)) continue;
            // Only exact black is skipped, whatever its alpha; blue 1 is enough to be copied.
            if (blackIsTransparent && p.r == 0 && p.g == 0 && p.b == 0) continue;
            target.at(static_cast<int32_t>(tx), static_cast<int32_t>(ty)) = p;
        }
    }
}

namespace {
uint8_t mix(uint8_t over, uint8_t under, uint32_t alpha) {
    // Adding 127 rounds to nearest: 200 over 100 at alpha 128 gives 38427 / 255 = 150. Alpha 0
    // returns under and 255 returns over, both exactly.
    return static_cast<uint8_t>((over * alpha + under * (255u - alpha) + 127u) / 255u);
}
}  // namespace

void compositeOver(RgbaImage& target, const RgbaImage& source, int32_t x, int32_t y) {
    for (int32_t sy = 0; sy < source.height; ++sy) {
        for (int32_t sx = 0; sx < source.width; ++sx) {
            const int64_t tx = int64_t{x} + sx, ty = int64_t{y} + sy;
            if (!target.contains(tx, ty)) continue;
            const Rgba& s = source.at(sx, sy);
            Rgba& t = target.at(static_cast<int32_t>(tx), static_cast<int32_t>(ty));
            // The larger alpha is kept, so an opaque target stays opaque under a translucent
            // source.
            t = {mix(s.r, t.r, s.a), mix(s.g, t.g, s.a), mix(s.b, t.b, s.a), std::max(s.a, t.a)};
        }
    }
}

// Repeats pixels without smoothing: at factor 3, columns 0 to 2 all come from source column 0. The
// enlarged sides must fit in 32 bits.
RgbaImage enlarge(const RgbaImage& source, int32_t factor) {
    RgbaImage out(source.width * factor, source.height * factor);
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x) out.at(x, y) = source.at(x / factor, y / factor);
    return out;
}

static_assert(sizeof(Rgba) == 4, "pixels are handed to libpng as packed RGBA bytes");

std::vector<uint8_t> encodePng(const RgbaImage& image) {
    // The codec reads the pixels in place, so image must outlive the call.
    const auto* samples = reinterpret_cast<const uint8_t*>(image.pixels.data());
    return tools::encodePng({image.width, image.height, tools::PngChannels::Rgba,
                             std::span<const uint8_t>(samples, image.pixels.size() * sizeof(Rgba))});
}

RgbaImage readPng(const std::string& path) {
    const tools::DecodedPng decoded = tools::readPngFile(path);
    RgbaImage image(decoded.width, decoded.height);
    // The image was sized from the same decoded width and height, four bytes to a pixel, so the
    // samples fit it exactly.
    std::memcpy(image.pixels.data(), decoded.rgba.data(), decoded.rgba.size());
    return image;
}

}  // namespace oxr::gaugehost
