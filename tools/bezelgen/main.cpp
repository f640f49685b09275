// bezelgen: draws the gauge's bezel and writes it as the module's bitmap
// resource, and on request as a .bmp file and an enlarged PNG for review.
//
//   bezelgen OUT.dib [--png OUT_4x.png] [--bmp-file OUT.bmp]
//
// Every output is written whole or not at all; a run that cannot write them
// all leaves every target as it was.
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bezel_art.h"
#include "common/atomic_file.h"
#include "common/message_text.h"
#include "common/option_reader.h"
#include "common/output_commit.h"
#include "common/output_paths.h"
#include "common/png_codec.h"
#include "common/tool_error.h"
#include "common/tool_main.h"
#include "dib_writer.h"

namespace oxr::bezelgen {
namespace {

constexpr int32_t kReviewScale = 4;

constexpr const char* kUsage =
    "usage: bezelgen OUT.dib [--png OUT_4x.png] [--bmp-file OUT.bmp]\n"
    "Draws the gauge's bezel and writes it as the module's bitmap resource (a DIB).\n"
    "  --png FILE       also write it enlarged four times, as PNG\n"
    "  --bmp-file FILE  also write it as a .bmp file\n"
    "  --help           print this and exit\n";

struct Request {
    std::string resourcePath;
    std::string pngPath;
    std::string bmpFilePath;
    bool help = false;
};

Request parseArguments(int argc, const char* const* argv) {
    Request request;
    tools::OptionReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string& argument = arguments.argument();
        if (argument == "--png") {
            request.pngPath = arguments.value();
        } else if (argument == "--bmp-file") {
            request.bmpFilePath = arguments.value();
        } else if (argument == "--help" || argument == "-h") {
            request.help = true;
        } else if (argument.empty()) {
            throw tools::UsageError("an empty resource file name");
        } else if (argument[0] == '-') {
            throw tools::UsageError("unknown option " + tools::quoted(argument) + " (see --help)");
        } else if (!request.resourcePath.empty()) {
            throw tools::UsageError("one resource file only, not also " + tools::quoted(argument));
        } else {
            request.resourcePath = argument;
        }
    }
    if (!request.help && request.resourcePath.empty()) throw tools::UsageError("no resource file named (see --help)");
    return request;
}

// The picture as 8-bit RGB rows, each pixel a scale x scale block.
std::vector<uint8_t> enlargedRgb(const BezelPicture& picture, int32_t scale) {
    const auto factor = static_cast<size_t>(scale);
    const size_t width = kWidth * factor, height = kHeight * factor;
    std::vector<uint8_t> samples(width * height * 3);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const size_t source = (y / factor) * kWidth + x / factor;
            const Rgb& c = picture.palette[picture.pixels[source]];
            uint8_t* at = &samples[3 * (y * width + x)];
            at[0] = c.r;
            at[1] = c.g;
            at[2] = c.b;
        }
    }
    return samples;
}

void writeOutputs(const Request& request) {
    std::vector<tools::NamedPath> outputs{{"the resource file", request.resourcePath}};
    if (!request.bmpFilePath.empty()) outputs.push_back({"--bmp-file", request.bmpFilePath});
    if (!request.pngPath.empty()) outputs.push_back({"--png", request.pngPath});
    tools::checkOutputs(outputs, {});

    static BezelPicture picture;
    drawBezel(picture);
    static std::array<uint8_t, kDibSize> dib;
    writeDib(picture, dib.data());

    // All opened and written before any is committed.
    tools::OutputFile resource(request.resourcePath);
    resource.write(dib);
    std::optional<tools::OutputFile> bmpFile, png;
    if (!request.bmpFilePath.empty()) {
        std::array<uint8_t, kFileHeaderSize> header{};
        writeBmpFileHeader(header.data());
        bmpFile.emplace(request.bmpFilePath);
        bmpFile->write(header);
        bmpFile->write(dib);
    }
    if (!request.pngPath.empty()) {
        const std::vector<uint8_t> samples = enlargedRgb(picture, kReviewScale);
        png.emplace(request.pngPath);
        png->write(tools::encodePng({kWidth * kReviewScale, kHeight * kReviewScale, tools::PngChannels::Rgb, samples}));
    }
    // Every one prepared (written out, synced, its folder checked) before
    // any is renamed into place; a rename that fails after another tells
    // which were replaced.
    std::vector<tools::PendingOutput> pending{
        {tools::pathText(request.resourcePath), [&] { resource.prepareCommit(); }, [&] { resource.commit(); }}};
    for (const auto& [option, file] : {std::pair{"--bmp-file", &bmpFile}, {"--png", &png}})
        if (*file)
            pending.push_back({std::string(option) + " " + tools::pathText((*file)->path()),
                               [file] { (*file)->prepareCommit(); }, [file] { (*file)->commit(); }});
    tools::putOutputsInPlace(pending);
}

}  // namespace
}  // namespace oxr::bezelgen

int main(int argc, char** argv) {
    return oxr::tools::runTool("bezelgen", [&] {
        const oxr::bezelgen::Request request = oxr::bezelgen::parseArguments(argc, argv);
        if (request.help)
            std::fputs(oxr::bezelgen::kUsage, stdout);
        else
            oxr::bezelgen::writeOutputs(request);
    });
}
