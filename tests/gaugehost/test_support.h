// Small helpers shared by the desk host's tests: a scratch directory, running
// gaugehost as a program, and the built module and bezel.
#pragma once

#include <string>

#include "gaugehost/rgba_image.h"

namespace oxr::test {

// The files the build made; set by CMake.
inline const std::string kModulePath = OXR_MODULE_PATH;
inline const std::string kBezelPath = OXR_BEZEL_PATH;
inline const std::string kGaugehostPath = GAUGEHOST_PATH;
inline const std::string kTestDataDir = GAUGEHOST_TEST_DATA;

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` into the named file and returns its path.
    std::string write(const std::string& name, const std::string& text) const;
    // The names of the files in it, sorted.
    std::string listing() const;

private:
    std::string path_;
};

struct CommandResult {
    int exitCode = -1;
    std::string out, err;
};

// Runs gaugehost with the given arguments (already quoted where needed),
// stdout and stderr captured in files of `scratch`.
CommandResult runGaugehost(const ScratchDirectory& scratch, const std::string& arguments);

std::string readText(const std::string& path);

bool isPureBlack(const gaugehost::Rgba& p);

}  // namespace oxr::test
