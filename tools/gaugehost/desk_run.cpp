/*
 * Runs one desk flight from the options to the finished files. runDesk settles the paths, reads
 * the inputs and checks the limits before it opens an output, then lets a helper process load the
 * module, fly the profile and fill the outputs. The helper hands its counts and warnings back
 * through the reporter, and the parent alone puts the files in place. Update lines go to standard
 * output unless there is a log; with a log, a closing summary goes there instead.
 */
#include "desk_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "builtin_profile.h"
#include "common/atomic_file.h"
#include "common/left_temporaries.h"
#include "common/message_text.h"
#include "common/output_commit.h"
#include "common/output_lock.h"
#include "common/output_paths.h"
#include "common/tool_error.h"
#include "contact_sheet.h"
#include "decimal_number.h"
#include "dib_bitmap.h"
#include "file_io.h"
#include "flight_helper.h"
#include "flight_run.h"
#include "font_lookup.h"
#include "frames_output.h"
#include "hostkit/module_file.h"
#include "hostkit/module_file_check.h"
#include "module_call_watch.h"
#include "preflight_checks.h"
#include "progress_bar.h"

namespace oxr::gaugehost {

namespace {

constexpr const char* kCaptionFace = "sans-serif";
// "fr//" as "fr": the frames folder's name compared and shown without them.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A lone "/" stays, and an empty path stays empty, which runDesk reads as no frames folder
    // asked for.
    return path;
}

// Lines to standard output; a failed write is an error, not a lost line.
void writeOut(std::FILE* out, const std::string& text) {
    // The error flag is tested too, since it still records a failure of an earlier write.
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::ferror(out) != 0)
        throw tools::ToolError("cannot write standard output: " + tools::systemReason(errno));
}

// Update lines gathered and handed on in whole lines: a helper that dies
// leaves standard output ending at a line's end.
class WholeLines {
public:
    explicit WholeLines(std::FILE* out) : out_(out) {}
    void add(const std::string& line) {
        // The line is added whole before the size is tested, so a batch may exceed 16384 bytes but
        // is not cut within a line.
        pending_ += line;
        if (pending_.size() >= kBatchBytes) flush();
    }
    // There is no flush on destruction, where an error could not be thrown: the owner must call
    // this after the last line.
    void flush() {
        writeOut(out_, pending_);
        pending_.clear();
        if (std::fflush(out_) != 0)
            throw tools::ToolError("cannot write standard output: " + tools::systemReason(errno));
    }

private:
    static constexpr size_t kBatchBytes = 1 << 14;
    std::FILE* out_;
    std::string pending_;
};

// The temporaries that killed runs left in the folders where this run makes
// its own removed, and said so in one line.
void removeLeftTemporaries(const std::vector<tools::NamedPath>& outputs, const std::string& framesDir) {
    std::vector<std::string> folders;
    char resolved[PATH_MAX];
    for (const tools::NamedPath& output : outputs) {
        struct stat status {};
        const bool exists = stat(output.path.c_str(), &status) == 0;
        if (exists && !S_ISREG(status.st_mode)) continue;  // written in place: no temporary
        // An existing output is resolved first, so that a symbolic link gives the folder of the
        // file it points to; a new output gives the folder in its own path.
        folders.push_back(tools::folderOf(
            exists && realpath(output.path.c_str(), resolved) != nullptr ? std::string(resolved) : output.path));
    }
    if (!framesDir.empty()) {
        // The walk goes up to the first folder that exists. With only "a" present, "a/b/c" adds
        // "a/b/c", "a/b" and "a".
        folders.push_back(framesDir);
        for (std::string above = framesDir; above != "." && above != "/";) {
            above = tools::folderOf(above);
            folders.push_back(above);
            if (access(above.c_str(), F_OK) == 0) break;
        }
    }
    const std::string told = tools::leftTemporariesText(tools::removeLeftTemporaries(folders));
    if (!told.empty()) std::fprintf(stderr, "gaugehost: %s\n", told.c_str());
}

}  // namespace

std::string defaultModulePath() {
    std::error_code error;
    // The link names the running program, so the module is looked for beside it whatever the
    // current folder is; if the link cannot be read, the current folder is used.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()).string() + "/OXR.Frugalyzer.so";
}

void finishStandardOutput(std::FILE* out) {
    // Each process has its own stdio buffer, so the helper and the parent both call this when
    // their output is done.
    if (std::fflush(out) != 0 || std::ferror(out) != 0)
        throw tools::ToolError("cannot write standard output: " + tools::systemReason(errno));
}

void runDesk(const Options& options, std::FILE* out) {
    // The names first: every output writable and none an input or another output.
    const std::string modulePath = options.modulePath.empty() ? defaultModulePath() : options.modulePath;
    // The default bezel lies beside the module in use, so --module moves it too.
    const std::string bitmapPath =
        options.bitmapPath.empty() ? tools::folderOf(modulePath) + "/bezel.bmp" : options.bitmapPath;
    // Default paths are listed like given ones, so that an output naming the default module or
    // bezel is checked against them as well.
    std::vector<tools::NamedPath> inputs{{"--module", modulePath}, {"--bitmap", bitmapPath}};
    if (!options.profilePath.empty()) inputs.push_back({"--profile", options.profilePath});
    std::vector<tools::NamedPath> outputs;
    if (!options.logPath.empty()) outputs.push_back({"--log", options.logPath});
    if (!options.pngPath.empty()) outputs.push_back({"--png", options.pngPath});
    if (!options.sheetPath.empty()) outputs.push_back({"--sheet", options.sheetPath});
    tools::checkOutputs(outputs, inputs);
    std::vector<std::string> earlierFrames;
    const std::string framesDir = withoutTrailingSlashes(options.framesDir);
    // Declared at this level to live until the function returns, after the new frames are in
    // place.
    std::unique_ptr<tools::OutputLock> framesLock;
    if (!framesDir.empty()) {
        // The frames folder is compared with the other outputs as well as with the inputs.
        std::vector<tools::NamedPath> named = inputs;
        named.insert(named.end(), outputs.begin(), outputs.end());
        checkFramesFolder(framesDir, named);
        // Looked at again under the lock: the earlier frames are the ones no other run is replacing.
        framesLock = lockFramesFolder(framesDir);
        earlierFrames = checkFramesFolder(framesDir, named);
    }

    // Every input next, so that a bad one leaves nothing written.
    if (const std::string fault = oxr::hostkit::checkModuleFile(modulePath); !fault.empty())
        throw tools::ToolError(tools::withPathShown(fault, modulePath));
    RgbaImage bezel = loadDibFile(bitmapPath);
    const FlightProfile profile = options.profilePath.empty() ? parseFlightProfile(kBuiltinProfile, kBuiltinProfileName)
                                                              : loadFlightProfile(options.profilePath);
    checkUpdateCount(profile, options.rate);
    // Updates count from 0, so the last of them has the index updates - 1, and the clicks are
    // checked against its time.
    const int64_t updates = updateCount(profile, options.rate);
    checkClicks(options.clicks, profile, updateTime(profile, options.rate, updates - 1), bezel);

    const bool wantFrames = !options.framesDir.empty() || !options.sheetPath.empty();
    // This number serves the limits before the flight; the count of frames really written comes
    // back from the helper.
    const int64_t frames = wantFrames ? mostFrames(options.rate, options.every, updates) : 0;
    if (!options.framesDir.empty() && frames > kMaxFrameFiles)
        throw tools::ToolError("--frames: " + std::to_string(frames) + " frames at --every " +
                               numberText(options.every) + ", more than the limit of " +
                               std::to_string(kMaxFrameFiles));
    if (!options.framesDir.empty() || !options.pngPath.empty())
        checkPictureSize("frames", int64_t{bezel.width} * options.scale, int64_t{bezel.height} * options.scale);
    // Made before the limits are checked, because the title's width can decide the width of the
    // sheet.
    const std::string title = "OXR.Frugalyzer on the " + profile.source + ", every " + timeCaption(options.every);
    std::unique_ptr<GlyphRasteriser> captionFont;
    if (!options.sheetPath.empty()) {
        if (frames > kMaxSheetFrames)
            throw tools::ToolError("--sheet: " + std::to_string(frames) + " frames at --every " +
                                   numberText(options.every) + ", more than the limit of " +
                                   std::to_string(kMaxSheetFrames) + " on a sheet");
        captionFont = std::make_unique<GlyphRasteriser>(findFont(kCaptionFace, 400, 0), GlyphShading::Antialiased);
        // The size must be set before the font measures anything: scale 2 gives 17 pixels. The
        // same font later draws the sheet, so the checked size and the drawn one agree.
        captionFont->setPixelSize(11 + 3 * options.scale);
        const SheetSize size = contactSheetSize(static_cast<int32_t>(frames), bezel.width, bezel.height, options.scale,
                                                captionFont->lineHeight(), captionFont->textWidth(title));
        checkPictureSize("a contact sheet", size.width, size.height);
    }

    // What killed runs left beside the outputs removed; then the outputs
    // opened: a temporary beside each regular one, the others in place; the
    // frames into a temporary folder of their own.
    removeLeftTemporaries(outputs, framesDir);
    // Each is filled only when its option was given, and the tests of log, png and sheet below
    // rely on that.
    std::optional<tools::OutputFile> log, png, sheet;
    if (!options.logPath.empty()) log.emplace(options.logPath);
    if (!options.pngPath.empty()) png.emplace(options.pngPath);
    if (!options.sheetPath.empty()) sheet.emplace(options.sheetPath);
    std::optional<FramesOutput> frameFiles;
    if (!framesDir.empty()) frameFiles.emplace(framesDir, earlierFrames);

    // The flight, in a helper process that loads the module: it writes into
    // the temporaries, and only this process puts them in place.
    ProgressBar progress(updates);
    // The three result names must match those the helper reports below and those read from the
    // outcome afterwards.
    HelperContext context{modulePath,
                          [&](int64_t update) { return updateTime(profile, options.rate, update); },
                          [&](int64_t done) { progress.advance(done); },
                          updates,
                          {{"frames", frames}, {"sheet frames", frames}, {"font", kTextResult}}};
    // This body runs in the helper, so what it changes in captured variables does not reach the
    // parent; whatever the parent needs must go through the reporter.
    const HelperOutcome outcome = runFlightHelper(context, [&](HelperReporter& reporter) {
        reporter.phase(HelperPhase::Loading);
        // Declared before the host, and so destroyed after it: the host works with this file.
        const WatchedModuleFile module(modulePath);
        PanelHost host(module.file());
        // The bezel is moved away here, so its size must not be read later in this body.
        host.addBitmapResource(kBezelResourceId, std::move(bezel));
        reporter.phase(HelperPhase::Starting);
        if (log) log->write(kLogHeader);
        std::vector<SheetFrame> sheetFrames;
        int64_t framesWritten = 0;
        WholeLines lines(out);
        // Without a folder or a sheet to fill, the interval between frames is passed as 0.0.
        FlightSchedule schedule{options.rate, options.clicks, wantFrames ? options.every : 0.0,
                                [&] { reporter.phase(HelperPhase::Flying); },
                                [&] { reporter.phase(HelperPhase::Stopping); }};
        flyProfile(host, profile, schedule, [&](const UpdateReport& report, bool frameDue, int64_t update) {
            reporter.updated(update);
            if (log)
                log->write(logRow(report));
            else
                lines.add(displayLine(report));
            if (frameDue && wantFrames) {
                // Frame numbers start at 0, and after the flight the same counter is the number of
                // frames written.
                if (frameFiles) frameFiles->write(framesWritten++, encodePng(enlarge(host.surface(), options.scale)));
                // The sheet keeps its own copy at the original size, and composing enlarges it: at
                // scale 3 that holds a ninth of the pixels.
                if (captionFont) sheetFrames.push_back({report.time, host.surface()});
            }
        });
        // Sends the last, partly filled batch before the closing work starts.
        lines.flush();
        reporter.phase(HelperPhase::Finishing);
        for (const std::string& complaint : host.complaints()) reporter.warning(complaint);
        for (const std::string& warning : takeFontWarnings()) reporter.warning(warning);
        // Taken after the flight, so this picture shows the surface as the last update and the
        // stop left it.
        if (png) png->write(encodePng(enlarge(host.surface(), options.scale)));
        // The font is there whenever the sheet is, as both depend on --sheet.
        if (sheet) sheet->write(encodePng(composeContactSheet(sheetFrames, options.scale, title, *captionFont)));
        // The parent is about to put these files in place, so nothing may stay in a buffer of the
        // helper.
        for (auto* file : {&log, &png, &sheet})
            if (*file) (*file)->flush();
        reporter.result("frames", std::to_string(framesWritten));
        reporter.result("sheet frames", std::to_string(sheetFrames.size()));
        reporter.result("font", host.textFontDescription());
        finishStandardOutput(out);
    });
    for (const std::string& warning : outcome.warnings)
        std::fprintf(stderr, "gaugehost: warning: %s\n", tools::printable(warning).c_str());

    // Every output prepared before any is put in place, so that a failure
    // to write one leaves all as they were.
    std::vector<tools::PendingOutput> pending;
    // The lambdas copy the pointer, since the loop's own variables are gone when they run; the
    // files they point to outlive the list.
    for (const auto& [option, file] : {std::pair{"--log", &log}, {"--png", &png}, {"--sheet", &sheet}})
        if (*file)
            pending.push_back({std::string(option) + " " + tools::pathText((*file)->path()),
                               [file] { (*file)->prepareCommit(); }, [file] { (*file)->commit(); }});
    // Results arrive as text, so "34" becomes 34 here; without a frames folder the count is 0 and
    // is not used.
    const int64_t frameCount = frameFiles ? std::stoll(outcome.result("frames")) : 0;
    size_t removed = 0;
    if (frameFiles)
        pending.push_back({"--frames " + tools::pathText(framesDir), [&] { frameFiles->prepareCommit(); },
                           [&] { removed = frameFiles->commit(frameCount); }});
    // The frames' commit sets removed during this call, so it can be read only afterwards.
    tools::putOutputsInPlace(pending);
    if (removed > 0)
        std::fprintf(stderr, "gaugehost: removed %zu frames of an earlier run from %s\n", removed,
                     tools::pathText(framesDir).c_str());

    std::vector<std::string> written;
    if (log) written.push_back(tools::pathText(options.logPath) + " (" + std::to_string(updates) + " updates)");
    if (frameFiles) written.push_back(std::to_string(frameCount) + " frames in " + tools::pathText(framesDir));
    if (png) written.push_back(tools::pathText(options.pngPath));
    if (sheet)
        written.push_back(tools::pathText(options.sheetPath) + " (" + outcome.result("sheet frames") + " frames)");
    // Without a log, standard output already carries the update lines, and no summary is mixed in
    // with them.
    if (log) {
        writeOut(out, "gaugehost: " + tools::pathText(profile.source) + ", text in " +
                          tools::printable(outcome.result("font")) + "\n");
        for (const std::string& line : written) writeOut(out, "  wrote " + line + "\n");
    }
    finishStandardOutput(out);
}

}  // namespace oxr::gaugehost
