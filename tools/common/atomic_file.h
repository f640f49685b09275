// Output files that are never left half-written.
//
// A regular file, or a new one, is written to a temporary file created
// exclusively in the same folder (no symbolic link followed, a short name of
// its own), synced and renamed over the target when complete, keeping the
// mode of a target that was there. Anything else (a device such as
// /dev/null, a FIFO) is written in place as a stream, since renaming over it
// would replace it; a socket is refused. Temporary files are
// removed on every error, when an OutputFile is dropped uncommitted, and on
// the signals of installOutputCleanup.
//
// A regular file is locked (OutputLock), and a file written in place by a
// flock on its descriptor (lockInPlace), from the moment it is opened until it
// is committed or dropped: a second run on it is refused.
//
// A tool with several outputs prepares them all before it commits any, so
// that a failure to write one leaves every target as it was.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output_lock.h"
#include "temporary_files.h"

namespace oxr::tools {

class OutputFile {
public:
    // Opens the target, or creates its temporary file, after the checks that
    // its rename will be allowed (not immutable nor append-only, not another
    // user's in a sticky folder). Throws ToolError "cannot write PATH: reason".
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // uncommitted: the temporary file is removed, the target untouched
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::span<const uint8_t> bytes);
    void write(std::string_view text);
    // What is buffered written out: after it, a forked helper that wrote
    // through this file may end, and its parent finish and commit it.
    void flush();
    // All that can fail short of the rename: flushed, given the target's
    // mode, synced and closed (a file written in place: flushed and closed).
    void finish();
    // Finishes if not yet finished, and checks that the folder the temporary
    // was made in is still the target's: a folder moved or removed since is
    // an error, and leaves nothing in it.
    void prepareCommit();
    // Prepares if not yet prepared, renames and syncs the folder; after it
    // the target holds all that was written, and the lock is let go.
    void commit();

    const std::string& path() const { return path_; }
    bool writesInPlace() const { return tempName_.empty(); }

private:
    void flushBuffer();
    void writeAll(const uint8_t* data, size_t size);
    [[noreturn]] void fail(int errorNumber);
    void discard();

    std::string path_;        // as the command line named it, for messages
    std::string targetPath_;  // what the rename replaces: the file a symbolic link names
    std::string tempName_;    // in the target's folder; empty when written in place
    int folderFd_ = -1;       // the target's folder, open while the temporary lives
    int fd_ = -1;
    int slot_ = -1;  // in the table of temporaries that the signal handler removes
    bool keepMode_ = false;
    mode_t mode_ = 0;
    bool finished_ = false;
    bool committed_ = false;
    std::vector<uint8_t> buffer_;
    std::optional<OutputLock> lock_;
};

// The whole of `bytes` into `path` through an OutputFile.
void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace oxr::tools
