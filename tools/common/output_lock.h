// A lock on one output while a run writes it, so that two runs on the same
// output never mix their work: the second is refused with one line.
//
// The lock is a lock file beside the output (".oxr-lock-" and eight hex
// digits of the output's name), held with flock and holding the process id
// of its holder. It is removed, still held, when the lock is let go (and by
// the cleanup signal handlers); one that a killed run left is taken over by
// the next run on that output, since the kernel let its lock go.
#pragma once

#include <string>
#include <string_view>

namespace oxr::tools {

class OutputLock {
public:
    // Locks the output named `name` in the folder `folderFd` is open on (a
    // name or a relative path below it). `shown` is the output as messages
    // name it. Throws ToolError "cannot write SHOWN: another run (pid N) is
    // writing it", or with the reason the lock file cannot be made.
    OutputLock(int folderFd, std::string_view name, const std::string& shown);
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    void release();

    int folderFd_ = -1;  // a descriptor of its own
    int fd_ = -1;
    int slot_ = -1;  // in the table of files that the cleanup handlers remove
    bool held_ = false;
    std::string fileName_;
};

// The lock file's name for the output `name`: short, so that it fits beside any name.
std::string lockFileName(std::string_view name);

}  // namespace oxr::tools
