#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/temporary_files.h"

namespace oxr::gaugehost {

namespace {
constexpr int64_t kLongRun = 2000;  // updates; shorter runs finish before a bar helps
constexpr int32_t kBarWidth = 40;
constexpr double kEstimateAfter = 0.5;  // seconds of work before the time left is reckoned

// "45 s", "1:05", "2:03:07".
std::string durationText(double seconds) {
    const auto whole = static_cast<int64_t>(seconds + 0.5);
    char text[32];
    if (whole < 60)
        std::snprintf(text, sizeof text, "%d s", static_cast<int>(whole));
    else if (whole < 3600)
        std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(whole / 60), static_cast<int>(whole % 60));
    else
        std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(whole / 3600),
                      static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
    return text;
}
}  // namespace

std::string progressText(int64_t done, int64_t total, int32_t width, double secondsLeft) {
    const int64_t shown = total > 0 ? std::clamp<int64_t>(done, 0, total) : 0;
    const int32_t filled = total > 0 ? static_cast<int32_t>(shown * width / total) : 0;
    const int32_t percent = total > 0 ? static_cast<int32_t>(shown * 100 / total) : 0;
    char tail[8];
    std::snprintf(tail, sizeof tail, " %3d%%", percent);
    std::string bar = "[";
    bar.append(static_cast<size_t>(filled), '#').append(static_cast<size_t>(width - filled), '-');
    bar.append("]").append(tail);
    if (secondsLeft >= 0.0 && secondsLeft < 1e7) bar += "  " + durationText(secondsLeft) + " left";
    return bar;
}

ProgressBar::ProgressBar(int64_t total, bool wanted)
    : total_(total),
      enabled_(wanted && total >= kLongRun && isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::clear() {
    if (width_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(stderr);
    tools::setTerminalLine(0);
    shown_.clear();
    width_ = 0;
}

void ProgressBar::advance(int64_t done) {
    if (!enabled_ || done >= total_) return;  // the work is done: the bar is not drawn again
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double left =
        elapsed >= kEstimateAfter && done > 0 ? elapsed * static_cast<double>(total_ - done) / done : -1.0;
    const std::string text = progressText(done, total_, kBarWidth, left);
    if (text == shown_) return;
    // Padded over what was there, so that a shorter line leaves nothing behind.
    const int pad = width_ > text.size() ? static_cast<int>(width_ - text.size()) : 0;
    std::fprintf(stderr, "\r%s%*s", text.c_str(), pad, "");
    std::fflush(stderr);
    shown_ = text;
    width_ = std::max(width_, text.size());
    tools::setTerminalLine(width_);  // blanked by the cleanup should a signal end the run
}

}  // namespace oxr::gaugehost
