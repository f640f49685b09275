// A progress bar for long runs, on stderr and only when stderr is a terminal,
// so that logs and pipes stay clean.
#pragma once

#include <cstdint>
#include <string>

namespace oxr::gaugehost {

// "[#####-----]  50%": `done` of `total` in a bar `width` characters wide.
std::string progressText(int64_t done, int64_t total, int32_t width);

class ProgressBar {
public:
    explicit ProgressBar(int64_t total);  // shows nothing unless stderr is a terminal
    ~ProgressBar();                       // clears the bar
    void advance(int64_t done);

private:
    int64_t total_;
    bool enabled_;
    int32_t lastPercent_ = -1;
};

}  // namespace oxr::gaugehost
