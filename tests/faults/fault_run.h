// Running a tool with the fault shim loaded (fault_shim.cpp): the shell
// words that load it, and the record its calls leave.
#pragma once

#include <string>

#include "faults/fault_record.h"

namespace oxr::faults {

inline const std::string kShimPath = OXR_FAULT_SHIM_PATH;

// The record of one run's calls in the file `path` (made, zeroed), mapped so
// that the test sees it change while the run goes on.
class RecordFile {
public:
    explicit RecordFile(std::string path);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    const std::string& path() const { return path_; }
    uint32_t count(Call call) const;
    bool injected() const;
    std::string injectedPath() const;
    // Whether a "pause" holds its call now; then resume() lets it go on.
    bool paused() const;
    void resume();

private:
    std::string path_;
    FaultRecord* record_ = nullptr;
};

// What to put before a shell command's program so that it runs with the
// shim counting calls inside `folder` (absolute, no symbolic link in it)
// into `record` and making `fault` ("CALL:N:HOW", or empty for none). A
// sanitizer build is told that its runtime is not the first library loaded.
std::string shimWords(const std::string& folder, const RecordFile& record, const std::string& fault);

}  // namespace oxr::faults
