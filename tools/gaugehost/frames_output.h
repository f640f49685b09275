// The frames of a run, written into a temporary folder of their own and put
// in place only when the whole run has succeeded: a run that fails, or dies
// of a signal, leaves the frames folder as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace oxr::tools {
class OutputLock;
}

namespace oxr::gaugehost {

// "frame_0042.png": the name of frame `index`.
std::string frameFileName(int64_t index);

// The lock on the frames folder `folder`, in it when it is there, or for a
// new folder in the nearest folder above it that is there (where the
// temporary folder is made), so that a second run on the same frames folder
// is refused. Take it before the folder is looked at. Throws tools::ToolError.
std::unique_ptr<tools::OutputLock> lockFramesFolder(const std::string& folder);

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

    // All that can fail short of the renames: the folder checked (still
    // there, or for a new one still missing), the temporary folder synced,
    // the new folder's missing parents made. Throws tools::ToolError.
    void prepareCommit();

    // Prepares if not yet prepared, then moves the `count` new frames into
    // place (for a new folder, the whole folder) and removes the earlier
    // frames that no new one replaced. Returns how many earlier frames were
    // replaced or removed. Throws tools::ToolError.
    size_t commit(int64_t count);

private:
    void discard();
    [[noreturn]] void fail(const std::string& what, int errorNumber);
    void makeParents();
    // The folder the frames were written beside is still the one named
    // parentPath_; else all is discarded and the error is `what`'s.
    void checkParentKept(const std::string& what);

    std::string folder_;
    std::vector<std::string> earlier_;
    bool folderIsNew_ = false;
    std::string parentPath_;  // where the temporary folder is: the folder, or the nearest one above it
    int parentFd_ = -1;
    std::string tempName_;
    int tempFd_ = -1;
    int slot_ = -1;
    bool prepared_ = false;
    int targetFolderFd_ = -1;               // a new folder's parent, once made
    std::string targetName_;                // a new folder's name in it
    std::vector<std::string> madeParents_;  // made by prepareCommit, removed again if it fails
};

}  // namespace oxr::gaugehost
