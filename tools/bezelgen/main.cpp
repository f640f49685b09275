// bezelgen: draws the gauge's bezel and writes it as the module's bitmap
// resource, and on request as a .bmp file and an enlarged PNG for review.
//
//   bezelgen OUT.dib [--png OUT_4x.png] [--bmp-file OUT.bmp]

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "bezel_art.h"
#include "dib_writer.h"
#include "png_writer.h"

namespace {

constexpr int32_t kReviewScale = 4;

bool write_file(const std::string& path, const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(head, 1, headSize, file) == headSize && std::fwrite(body, 1, bodySize, file) == bodySize;
    return std::fclose(file) == 0 && ok;
}

int usage()
{
    std::fprintf(stderr, "usage: bezelgen OUT.dib [--png OUT_4x.png] [--bmp-file OUT.bmp]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string resourcePath;
    std::string pngPath;
    std::string bmpFilePath;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--png") == 0 && hasValue) {
            pngPath = argv[++i];
        } else if (std::strcmp(argv[i], "--bmp-file") == 0 && hasValue) {
            bmpFilePath = argv[++i];
        } else if (argv[i][0] != '-' && resourcePath.empty()) {
            resourcePath = argv[i];
        } else {
            return usage();
        }
    }
    if (resourcePath.empty()) {
        return usage();
    }

    static bezel::BezelPicture picture;
    bezel::draw_bezel(picture);
    static std::array<uint8_t, bezel::kDibSize> dib;
    bezel::write_dib(picture, dib.data());

    if (!write_file(resourcePath, dib.data(), 0, dib.data(), dib.size())) {
        std::fprintf(stderr, "bezelgen: cannot write %s\n", resourcePath.c_str());
        return 1;
    }
    if (!bmpFilePath.empty()) {
        std::array<uint8_t, bezel::kFileHeaderSize> header{};
        bezel::write_bmp_file_header(header.data());
        if (!write_file(bmpFilePath, header.data(), header.size(), dib.data(), dib.size())) {
            std::fprintf(stderr, "bezelgen: cannot write %s\n", bmpFilePath.c_str());
            return 1;
        }
    }
    if (!pngPath.empty() && !bezel::write_png_scaled(pngPath.c_str(), picture, kReviewScale)) {
        std::fprintf(stderr, "bezelgen: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    return 0;
}
