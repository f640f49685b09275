/*
 * Draws a text bar on one terminal line, each redraw returning to the line's start and overwriting
 * the last; the destructor blanks it.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace oxr::gaugehost {

namespace {
constexpr int64_t kLongRun = 2000;  // updates; shorter runs finish before a bar helps
constexpr int32_t kBarWidth = 40;
}  // namespace

// Divisions round down, so 1 of 3 at width 10 gives 3 marks and 33%, and 100% appears only at the
// end. A total of 0 or less gives an empty bar.
std::string progressText(int64_t done, int64_t total, int32_t width) {
    const int64_t shown = total > 0 ? std::min(done, total) : 0;
    const int32_t filled = total > 0 ? static_cast<int32_t>(shown * width / total) : 0;
    const int32_t percent = total > 0 ? static_cast<int32_t>(shown * 100 / total) : 0;
    char tail[8];
    std::snprintf(tail, sizeof tail, " %3d%%", percent);
    std::string bar = "[";
    bar.append(static_cast<size_t>(filled), '#').append(static_cast<size_t>(width - filled), '-');
    return bar.append("]").append(tail);
}

// The minimum total also keeps advance() from dividing by zero.
ProgressBar::ProgressBar(int64_t total) : total_(total), enabled_(total >= kLongRun && isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
    // The bar takes 40 + 2 brackets + 5 for the percentage, 47 columns, which 48 blanks cover.
    if (enabled_ && lastPercent_ >= 0) std::fprintf(stderr, "\r%*s\r", kBarWidth + 8, "");
}

void ProgressBar::advance(int64_t done) {
    if (!enabled_) return;
    const int32_t percent = static_cast<int32_t>(done * 100 / total_);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    std::fprintf(stderr, "\r%s", progressText(done, total_, kBarWidth).c_str());
    std::fflush(stderr);
}

}  // namespace oxr::gaugehost
