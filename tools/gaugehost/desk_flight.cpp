#include "desk_flight.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/left_temporaries.h"
#include "common/message_text.h"
#include "common/tool_error.h"
#include "contact_sheet.h"
#include "desk_run.h"
#include "flight_run.h"
#include "font_lookup.h"
#include "module_call_watch.h"
#include "progress_bar.h"

namespace oxr::gaugehost {

namespace {

// Lines to standard output; a failed write is an error, not a lost line.
void writeOut(std::FILE* out, const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::ferror(out) != 0)
        throw tools::ToolError("cannot write standard output: " + tools::systemReason(errno));
}

// Update lines gathered and handed on in whole lines: a helper that dies
// leaves standard output ending at a line's end.
class WholeLines {
public:
    explicit WholeLines(std::FILE* out) : out_(out) {}
    void add(const std::string& line) {
        pending_ += line;
        if (pending_.size() >= kBatchBytes) flush();
    }
    void flush() {
        writeOut(out_, pending_);
        pending_.clear();
        finishStandardOutput(out_);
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
        folders.push_back(tools::folderOf(
            exists && realpath(output.path.c_str(), resolved) != nullptr ? std::string(resolved) : output.path));
    }
    if (!framesDir.empty()) {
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

// Whether standard output is a pipe that nobody reads any more (`| head -1` done).
bool standardOutputReaderGone() {
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode)) return false;
    pollfd watched{STDOUT_FILENO, POLLOUT, 0};
    return poll(&watched, 1, 0) == 1 && (watched.revents & POLLERR) != 0;
}

// Whether stdout and stderr are one terminal: update lines there are the progress then.
bool sameTerminal() {
    struct stat out {
    }, err{};
    return isatty(STDOUT_FILENO) == 1 && isatty(STDERR_FILENO) == 1 && fstat(STDOUT_FILENO, &out) == 0 &&
           fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

// What the flight draws for the outputs after its last update.
struct DrawnFrames {
    std::vector<SheetFrame> sheet;
    int64_t written = 0;  // frame files
};

// In the helper, after the last update: the warnings, the final frame, the
// sheet, every output flushed for the host to commit, and the results.
void finishInHelper(HelperReporter& reporter, const Options& options, const DeskPlan& plan, DeskOutputs& outputs,
                    const PanelHost& host, const DrawnFrames& drawn) {
    reporter.phase(HelperPhase::Finishing);
    for (const std::string& complaint : host.complaints()) reporter.warning(complaint);
    for (const std::string& warning : takeFontWarnings()) reporter.warning(warning);
    if (outputs.png) outputs.png->write(encodePng(enlarge(host.surface(), options.scale)));
    if (outputs.sheet)
        outputs.sheet->write(encodePng(composeContactSheet(drawn.sheet, options.scale, plan.title, *plan.captionFont)));
    for (auto* file : {&outputs.log, &outputs.png, &outputs.sheet})
        if (*file) (*file)->flush();
    reporter.result("frames", std::to_string(drawn.written));
    reporter.result("sheet frames", std::to_string(drawn.sheet.size()));
    reporter.result("font", host.textFontDescription());
}

// In the helper: the module loaded and flown, each update's line or log row
// and its frame written as it comes.
void flyInHelper(HelperReporter& reporter, const Options& options, DeskPlan& plan, DeskOutputs& outputs,
                 std::FILE* out) {
    reporter.phase(HelperPhase::Loading);
    const WatchedModuleFile module(plan.modulePath);
    PanelHost host(module.file());
    host.addBitmapResource(kBezelResourceId, std::move(plan.bezel));
    reporter.phase(HelperPhase::Starting);
    WholeLines lines(out);
    const bool logged = !options.logPath.empty();
    const auto logLine = [&](const std::string& text) {
        if (outputs.log)
            outputs.log->write(text);
        else
            lines.add(text);
    };
    if (logged) logLine(kLogHeader);
    DrawnFrames drawn;
    FlightSchedule schedule{options.rate, options.clicks, plan.wantFrames ? options.every : 0.0,
                            [&] { reporter.phase(HelperPhase::Flying); },
                            [&] { reporter.phase(HelperPhase::Stopping); }};
    flyProfile(host, plan.profile, schedule, [&](const UpdateReport& report, bool frameDue, int64_t update) {
        reporter.updated(update);
        if (logged)
            logLine(logRow(report));
        else
            lines.add(displayLine(report));
        if (frameDue && plan.wantFrames) {
            if (outputs.frames)
                outputs.frames->write(drawn.written++, encodePng(enlarge(host.surface(), options.scale)));
            if (plan.captionFont) drawn.sheet.push_back({report.time, host.surface()});
        }
    });
    lines.flush();
    finishInHelper(reporter, options, plan, outputs, host, drawn);
    finishStandardOutput(out);
}

}  // namespace

void finishStandardOutput(std::FILE* out) {
    if (std::fflush(out) != 0 || std::ferror(out) != 0)
        throw tools::ToolError("cannot write standard output: " + tools::systemReason(errno));
}

void openOutputs(const Options& options, const DeskPlan& plan, DeskOutputs& outputs) {
    removeLeftTemporaries(plan.outputs, plan.framesDir);
    if (!options.logPath.empty() && !plan.logToStandardOutput) outputs.log.emplace(options.logPath);
    if (!options.pngPath.empty()) outputs.png.emplace(options.pngPath);
    if (!options.sheetPath.empty()) outputs.sheet.emplace(options.sheetPath);
    if (!plan.framesDir.empty()) outputs.frames.emplace(plan.framesDir, plan.earlierFrames);
}

HelperOutcome flyDesk(const Options& options, DeskPlan& plan, DeskOutputs& outputs, std::FILE* out) {
    const bool linesOnStandardOutput = options.logPath.empty() || plan.logToStandardOutput;
    ProgressBar progress(plan.updates, !(linesOnStandardOutput && sameTerminal()));
    const FlightProfile& profile = plan.profile;
    HelperContext context{plan.modulePath,
                          [&](int64_t update) { return updateTime(profile, options.rate, update); },
                          [&](int64_t done) { progress.advance(done); },
                          plan.updates,
                          {{"frames", plan.frames}, {"sheet frames", plan.frames}, {"font", kTextResult}}};
    const auto flight = [&](HelperReporter& reporter) { flyInHelper(reporter, options, plan, outputs, out); };
    try {
        return runFlightHelper(context, flight);
    } catch (const tools::ToolError&) {
        // As filters do: a reader that has read all it wants ends the run,
        // when nothing but standard output was to be written.
        if (plan.outputs.empty() && !outputs.frames && standardOutputReaderGone()) throw tools::QuietEnd{};
        throw;
    }
}

}  // namespace oxr::gaugehost
