// A progress bar for long runs, on stderr and only when stderr is a
// terminal, so that logs and pipes stay clean. It is drawn only while the
// work runs and cleared before anything else is written, so that a warning,
// an error or the summary starts on a clean line.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace oxr::gaugehost {

// "[#####-----]  50%", and "  1:05 left" once `secondsLeft` (negative: not
// known yet) is known: `done` of `total` in a bar `width` characters wide.
std::string progressText(int64_t done, int64_t total, int32_t width, double secondsLeft = -1.0);

class ProgressBar {
public:
    // Shows nothing unless stderr is a terminal and `wanted` (false when the
    // update lines flow to that same terminal: they are the progress then).
    ProgressBar(int64_t total, bool wanted);
    ~ProgressBar();  // clears the bar
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    void advance(int64_t done);
    // The bar's line blanked and the cursor at its start, so that the next line starts clean.
    void clear();

private:
    int64_t total_;
    bool enabled_;
    std::chrono::steady_clock::time_point start_;
    std::string shown_;  // on the terminal now; empty when cleared
    size_t width_ = 0;   // the widest line drawn since the last clear
};

}  // namespace oxr::gaugehost
