// The frames of a run, written into a temporary folder of their own and put
// in place only when the whole run has succeeded: a run that fails, or dies
// of a signal, leaves the frames folder as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace oxr::gaugehost {

// "frame_0042.png": the name of frame `index`.
std::string frameFileName(int64_t index);

class FramesOutput {
public:
    // `folder` as checkFramesFolder passed it, with the earlier frames it
    // found there. The temporary folder is made inside `folder` when it is
    // there, else in the nearest folder above it that is. Throws tools::ToolError.
    FramesOutput(const std::string& folder, std::vector<std::string> earlierFrames);
    ~FramesOutput();  // uncommitted: the temporary folder removed with its frames
    FramesOutput(const FramesOutput&) = delete;
    FramesOutput& operator=(const FramesOutput&) = delete;

    // Frame `index` written whole and synced into the temporary folder. Safe
    // in a forked helper: it writes through descriptors only.
    void write(int64_t index, std::span<const uint8_t> png) const;

    // The earlier frames removed and the `count` new ones moved into place,
    // the folder (and its missing parents) made when it was new. Returns how
    // many earlier frames were removed. Throws tools::ToolError.
    size_t commit(int64_t count);

private:
    void discard();
    [[noreturn]] void fail(const std::string& what, int errorNumber);

    std::string folder_;
    std::vector<std::string> earlier_;
    bool folderIsNew_ = false;
    std::string parentPath_;  // where the temporary folder is: the folder, or the nearest one above it
    int parentFd_ = -1;
    std::string tempName_;
    int tempFd_ = -1;
    int slot_ = -1;
};

}  // namespace oxr::gaugehost
