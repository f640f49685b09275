#include "desk_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "builtin_profile.h"
#include "contact_sheet.h"
#include "dib_bitmap.h"
#include "file_io.h"
#include "flight_run.h"
#include "font_lookup.h"
#include "host_error.h"
#include "module_loader.h"
#include "png_file.h"
#include "progress_bar.h"

namespace gaugehost {

namespace {

constexpr const char* kCaptionFace = "sans-serif";

void checkWritableDirectory(const std::string& path) {
    if (path.empty()) return;
    const std::string directory = directoryOf(path);
    if (!std::filesystem::is_directory(directory)) throw HostError("cannot write " + path + ": no directory " + directory);
}

std::string frameName(const std::string& directory, int32_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%04d.png", index);
    return directory + name;
}

}  // namespace

std::string defaultModulePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()).string() + "/OXR.Frugalyzer.so";
}

void runDesk(const Options& options, std::FILE* out) {
    // Every input first, so that a bad one leaves nothing written.
    const std::string modulePath = options.modulePath.empty() ? defaultModulePath() : options.modulePath;
    LoadedModule module(modulePath);
    const std::string bitmapPath = options.bitmapPath.empty() ? directoryOf(modulePath) + "/bezel.bmp" : options.bitmapPath;
    RgbaImage bezel = loadDibFile(bitmapPath);
    const FlightProfile profile = options.profilePath.empty()
                                      ? parseFlightProfile(kBuiltinProfile, kBuiltinProfileName)
                                      : loadFlightProfile(options.profilePath);
    for (const std::string& path : {options.logPath, options.pngPath, options.sheetPath}) checkWritableDirectory(path);
    PanelHost host(module);
    host.addBitmapResource(kBezelResourceId, std::move(bezel));

    const bool wantFrames = !options.framesDir.empty() || !options.sheetPath.empty();
    if (!options.framesDir.empty()) makeDirectories(options.framesDir);
    std::unique_ptr<GlyphRasteriser> captionFont;
    if (!options.sheetPath.empty()) {
        captionFont = std::make_unique<GlyphRasteriser>(findFont(kCaptionFace, 400, 0), GlyphShading::Antialiased);
        captionFont->setPixelSize(11 + 3 * options.scale);
    }

    std::string log = kLogHeader;
    std::vector<SheetFrame> sheetFrames;
    int32_t framesWritten = 0;
    const int64_t updates = updateCount(profile, options.rate);
    {
        ProgressBar progress(updates);
        FlightSchedule schedule{options.rate, options.clicks, wantFrames ? options.every : 0.0};
        flyProfile(host, profile, schedule, [&](const UpdateReport& report, bool frameDue, int64_t update) {
            if (options.logPath.empty())
                std::fputs(displayLine(report).c_str(), out);
            else
                log += logRow(report);
            if (frameDue && wantFrames) {
                if (!options.framesDir.empty())
                    writePng(frameName(options.framesDir, framesWritten++), enlarge(host.surface(), options.scale));
                if (captionFont) sheetFrames.push_back({report.time, host.surface()});
            }
            progress.advance(update + 1);
        });
    }
    for (const std::string& complaint : host.complaints()) std::fprintf(stderr, "gaugehost: warning: %s\n", complaint.c_str());

    std::vector<std::string> written;
    if (!options.logPath.empty()) {
        writeTextFile(options.logPath, log);
        written.push_back(options.logPath + " (" + std::to_string(updates) + " updates)");
    }
    if (!options.framesDir.empty()) written.push_back(std::to_string(framesWritten) + " frames in " + options.framesDir);
    if (!options.pngPath.empty()) {
        writePng(options.pngPath, enlarge(host.surface(), options.scale));
        written.push_back(options.pngPath);
    }
    if (captionFont) {
        const std::string title = "OXR.Frugalyzer on the " + profile.source + ", every " + timeCaption(options.every);
        writePng(options.sheetPath, composeContactSheet(sheetFrames, options.scale, title, *captionFont));
        written.push_back(options.sheetPath + " (" + std::to_string(sheetFrames.size()) + " frames)");
    }
    if (!options.logPath.empty()) {
        std::fprintf(out, "gaugehost: %s, text in %s\n", profile.source.c_str(), host.textFontDescription().c_str());
        for (const std::string& line : written) std::fprintf(out, "  wrote %s\n", line.c_str());
    }
}

}  // namespace gaugehost
