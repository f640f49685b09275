// Output files that are never left half-written.
//
// A regular file, or a new one, is written to a temporary file created
// exclusively in the same folder (no symbolic link followed, a short name of
// its own), synced and renamed over the target when complete, keeping the
// mode of a target that was there. Anything else (a device such as
// /dev/null, a FIFO, the file that is standard output) is written in place
// as a stream, since renaming over it would replace it. Temporary files are
// removed on every error, when an OutputFile is dropped uncommitted, and on
// SIGINT, SIGTERM and SIGHUP.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Once, at the start of a tool's main: catches SIGINT, SIGTERM and SIGHUP to
// remove the temporary files before dying of them, and ignores SIGPIPE and
// SIGXFSZ, so that a closed pipe or a file-size limit is a write error with
// a reason rather than a death with a temporary file left behind.
void installOutputCleanup();

class OutputFile {
public:
    // Opens the target, or creates its temporary file. Throws ToolError
    // "cannot write PATH: reason".
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // uncommitted: the temporary file is removed, the target untouched
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::span<const uint8_t> bytes);
    void write(std::string_view text);
    // Flushes, syncs and renames; after it the target holds all that was written.
    void commit();

    const std::string& path() const { return path_; }
    bool writesInPlace() const { return tempPath_.empty(); }

private:
    void flushBuffer();
    void writeAll(const uint8_t* data, size_t size);
    [[noreturn]] void fail(int errorNumber);
    void discard();

    std::string path_;        // as the command line named it, for messages
    std::string targetPath_;  // what the rename replaces: the file a symbolic link names
    std::string tempPath_;    // empty when written in place
    int fd_ = -1;
    int slot_ = -1;  // in the table of temporaries that the signal handler removes
    bool keepMode_ = false;
    mode_t mode_ = 0;
    bool committed_ = false;
    std::vector<uint8_t> buffer_;
};

// The whole of `bytes` into `path` through an OutputFile.
void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace tools
