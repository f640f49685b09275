/*
 * Carries one command line from plan to summary. The plan, the outputs and the flight's outcome
 * are handed from step to step, and a step that throws ends the run, so a summary is written only
 * after the commit has returned. The summary is built from the plan's counts and the named results
 * the flight sent back.
 */
#include "desk_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/message_text.h"
#include "desk_commit.h"
#include "desk_flight.h"
#include "desk_plan.h"

namespace oxr::gaugehost {

namespace {

std::string plural(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What was written, a line each, after the profile and the text's font.
std::string summaryText(const Options& options, const DeskPlan& plan, const HelperOutcome& outcome, int64_t frames) {
    std::vector<std::string> written;
    // A log path is taken for granted here: the summary is asked for only when --log was given.
    if (!plan.logToStandardOutput)
        written.push_back(tools::pathText(options.logPath) + " (" + plural(plan.updates, "update", "updates") + ")");
    if (!plan.framesDir.empty())
        written.push_back(plural(frames, "frame", "frames") + " in " + tools::pathText(plan.framesDir));
    if (!options.pngPath.empty()) written.push_back(tools::pathText(options.pngPath));
    // A result never sent reads as an empty string, on which std::stoll throws, so a flight with
    // --sheet must send "sheet frames".
    if (!options.sheetPath.empty())
        written.push_back(tools::pathText(options.sheetPath) + " (" +
                          plural(std::stoll(outcome.result("sheet frames")), "frame", "frames") + ")");
    std::string text = "gaugehost: " + tools::pathText(plan.profile.source) + ", text in " +
                       tools::printable(outcome.result("font")) + "\n";
    for (const std::string& line : written) text += "  wrote " + line + "\n";
    return text;
}

}  // namespace

void runDesk(const Options& options, std::FILE* out) {
    // Declared before the outputs, so destroyed after them: the lock on the frames folder, held in
    // the plan, outlasts them.
    DeskPlan plan = planDesk(options);
    DeskOutputs outputs;
    openOutputs(options, plan, outputs);
    const HelperOutcome outcome = flyDesk(options, plan, outputs, out);
    // Told before the commit, so that they are seen even when it throws.
    for (const std::string& warning : outcome.warnings)
        std::fprintf(stderr, "gaugehost: warning: %s\n", tools::printable(warning).c_str());
    const int64_t frames = commitDesk(plan, outputs, outcome);
    // With --log the summary; with --log - on stderr, and only when files were written besides.
    if (plan.logToStandardOutput && (!plan.outputs.empty() || !plan.framesDir.empty())) {
        std::fputs(summaryText(options, plan, outcome, frames).c_str(), stderr);
    } else if (!options.logPath.empty() && !plan.logToStandardOutput) {
        const std::string text = summaryText(options, plan, outcome, frames);
        std::fwrite(text.data(), 1, text.size(), out);
    }
    finishStandardOutput(out);
}

}  // namespace oxr::gaugehost
