#include "desk_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "builtin_profile.h"
#include "common/message_text.h"
#include "common/output_paths.h"
#include "common/tool_error.h"
#include "contact_sheet.h"
#include "decimal_number.h"
#include "dib_bitmap.h"
#include "flight_run.h"
#include "font_lookup.h"
#include "frames_output.h"
#include "hostkit/module_file_check.h"
#include "preflight_checks.h"

namespace oxr::gaugehost {

namespace {

constexpr const char* kCaptionFace = "sans-serif";

// "fr//" as "fr": the frames folder's name compared and shown without them.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The names first: every output writable and none an input or another output.
void checkNames(const Options& options, DeskPlan& plan) {
    std::vector<tools::NamedPath> inputs{{"--module", plan.modulePath}, {"--bitmap", plan.bitmapPath}};
    // Standard input compared as the file it is, so that no output replaces it.
    if (!options.profilePath.empty())
        inputs.push_back({"--profile", options.profilePath == kStandardStream ? "/dev/stdin" : options.profilePath});
    if (!options.logPath.empty() && !plan.logToStandardOutput) {
        // Said with the way to write the log there.
        const char* stream = tools::standardStreamNamedBy(options.logPath);
        if (stream != nullptr && std::string_view(stream) == "standard output")
            throw tools::UsageError("--log " + tools::pathText(options.logPath) +
                                    ": the same file as standard output; --log - writes the log there");
        plan.outputs.push_back({"--log", options.logPath});
    }
    if (!options.pngPath.empty()) plan.outputs.push_back({"--png", options.pngPath});
    if (!options.sheetPath.empty()) plan.outputs.push_back({"--sheet", options.sheetPath});
    tools::checkOutputs(plan.outputs, inputs);
    if (plan.framesDir.empty()) return;
    std::vector<tools::NamedPath> named = inputs;
    named.insert(named.end(), plan.outputs.begin(), plan.outputs.end());
    checkFramesFolder(plan.framesDir, named);
    // Looked at again under the lock: the earlier frames are the ones no other run is replacing.
    plan.framesLock = lockFramesFolder(plan.framesDir);
    plan.earlierFrames = checkFramesFolder(plan.framesDir, named);
}

void checkModule(const Options& options, const DeskPlan& plan) {
    const std::string fault = oxr::hostkit::checkModuleFile(plan.modulePath);
    if (fault.empty()) return;
    const std::string message = tools::withPathShown(fault, plan.modulePath);
    if (!options.modulePath.empty()) throw tools::ToolError(message);
    throw tools::ToolError(message + " (looked for beside gaugehost; name the module with --module FILE)");
}

// The smallest --every of three significant digits at which the flight
// draws at most `frames` frames, where it draws `drawn` at options.every:
// bisected, then rounded up and stepped down while it still holds.
double everyForFrames(const Options& options, int64_t updates, int64_t drawn, int64_t frames) {
    // A value as the message writes it and as the command line then reads it back.
    const auto written = [](double every) { return std::strtod(numberText(every).c_str(), nullptr); };
    const auto holds = [&](double every) { return frameCount(options.rate, written(every), updates) <= frames; };
    // Started near the answer (frames fall as --every grows), so that no
    // count of millions of frames is made.
    double low = options.every,
           high = options.every * std::max(1.0, static_cast<double>(drawn) / static_cast<double>(frames));
    while (!holds(high)) high *= 2;
    for (int step = 0; step < 64; ++step) {
        const double middle = (low + high) / 2;
        (holds(middle) ? high : low) = middle;
    }
    const double unit = std::pow(10.0, std::floor(std::log10(high)) - 2);
    double round = std::ceil(high / unit) * unit;
    while (!holds(round)) round += unit;
    while (holds(round - unit) && round - unit > 0) round -= unit;
    return written(round);
}

// The sheet within the pixel limit; else the largest count of frames that
// fits names the --every that would draw no more.
void checkSheet(const Options& options, DeskPlan& plan) {
    plan.captionFont = std::make_unique<GlyphRasteriser>(findFont(kCaptionFace, 400, 0), GlyphShading::Antialiased);
    plan.captionFont->setPixelSize(11 + 3 * options.scale);
    const auto sizeOf = [&](int64_t frames) {
        return contactSheetSize(static_cast<int32_t>(frames), plan.bezel.width, plan.bezel.height, options.scale,
                                plan.captionFont->lineHeight(), plan.captionFont->textWidth(plan.title));
    };
    const auto fits = [](const SheetSize& size) {
        return size.width <= kMaxPicturePixels && size.height <= kMaxPicturePixels &&
               size.width * size.height <= kMaxPicturePixels;
    };
    const SheetSize size = sizeOf(plan.frames);
    if (fits(size)) return;
    int64_t fitting = plan.frames - 1;
    while (fitting > 1 && !fits(sizeOf(fitting))) --fitting;
    std::string message = "--sheet: a contact sheet of " + std::to_string(size.width) + " x " +
                          std::to_string(size.height) + " pixels (" + std::to_string(plan.frames) +
                          " frames), more than the limit of " + std::to_string(kMaxPicturePixels) + " pixels";
    if (fitting >= 1 && fits(sizeOf(fitting)))
        message += "; --every " + numberText(everyForFrames(options, plan.updates, plan.frames, fitting)) +
                   " or more would fit";
    else
        message += "; a smaller --scale or --bitmap would fit";
    throw tools::ToolError(message);
}

std::string plural(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What the flight will draw, within the limits, counted as it will be drawn.
void checkDrawing(const Options& options, DeskPlan& plan) {
    plan.wantFrames = !options.framesDir.empty() || !options.sheetPath.empty();
    plan.frames = plan.wantFrames ? frameCount(options.rate, options.every, plan.updates) : 0;
    if (!options.framesDir.empty() && plan.frames > kMaxFrameFiles)
        throw tools::ToolError(
            "--frames: " + plural(plan.frames, "frame", "frames") + " at --every " + exactNumberText(options.every) +
            ", more than the limit of " + std::to_string(kMaxFrameFiles) + "; --every " +
            numberText(everyForFrames(options, plan.updates, plan.frames, kMaxFrameFiles)) + " or more would fit");
    if (!options.framesDir.empty() || !options.pngPath.empty())
        checkPictureSize("frames", int64_t{plan.bezel.width} * options.scale,
                         int64_t{plan.bezel.height} * options.scale);
    plan.title = "OXR.Frugalyzer on the " + plan.profile.source + ", every " + timeCaption(options.every);
    if (options.sheetPath.empty()) return;
    if (plan.frames > kMaxSheetFrames)
        throw tools::ToolError(
            "--sheet: " + plural(plan.frames, "frame", "frames") + " at --every " + exactNumberText(options.every) +
            ", more than the limit of " + std::to_string(kMaxSheetFrames) + " on a sheet; --every " +
            numberText(everyForFrames(options, plan.updates, plan.frames, kMaxSheetFrames)) + " or more would fit");
    checkSheet(options, plan);
}

FlightProfile profileOf(const Options& options) {
    if (options.profilePath.empty()) return parseFlightProfile(kBuiltinProfile, kBuiltinProfileName);
    if (options.profilePath == kStandardStream) return readFlightProfile(0, kStandardInputName);
    return loadFlightProfile(options.profilePath);
}

}  // namespace

std::string defaultModulePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()).string() + "/OXR.Frugalyzer.so";
}

DeskPlan planDesk(const Options& options) {
    DeskPlan plan;
    plan.modulePath = options.modulePath.empty() ? defaultModulePath() : options.modulePath;
    plan.bitmapPath = options.bitmapPath.empty() ? tools::folderOf(plan.modulePath) + "/bezel.bmp" : options.bitmapPath;
    plan.logToStandardOutput = options.logPath == kStandardStream;
    plan.framesDir = withoutTrailingSlashes(options.framesDir);
    checkNames(options, plan);

    // Every input next, so that a bad one leaves nothing written.
    checkModule(options, plan);
    plan.bezel = loadDibFile(plan.bitmapPath);
    plan.profile = profileOf(options);
    checkUpdateCount(plan.profile, options.rate);
    plan.updates = updateCount(plan.profile, options.rate);
    checkClicks(options.clicks, plan.profile, updateTime(plan.profile, options.rate, plan.updates - 1), plan.bezel);
    checkDrawing(options, plan);
    return plan;
}

}  // namespace oxr::gaugehost
