// A lock on one output while a run writes it, so that two runs on the same
// output never mix their work: the second is refused with one line.
//
// An output is locked by its identity: a lock file beside it named after
// its whole name in its folder (found through any link: "x", "./x", "/abs/x"
// and a link to x are one), held with flock and holding the holder's
// process id; and, for an output that is there, a flock on the output itself
// (its device and inode: a hard link is the same output), opened read-only.
// An output written in place (a FIFO, a device) is locked by a flock on the
// descriptor it is written through (lockInPlace).
//
// A lock file is removed, still held, when the lock is let go (and by the
// cleanup signal handlers); one that a killed run left is taken over by the
// next run on that output, and removed by the next run in that folder
// (left_temporaries.h). A lock file that another user left in a shared
// (sticky) folder is opened read-only, which flock takes as well: it never
// keeps a run out.
#pragma once

#include <string>
#include <string_view>

namespace oxr::tools {

class OutputLock {
public:
    // Locks the output named `name` in the folder `folderFd` is open on (a
    // name, "." for that folder, or a relative path below it). `shown` is
    // the output as messages name it. Throws ToolError "cannot write SHOWN:
    // another run (pid N) is writing it", or with the reason the lock file
    // cannot be made.
    OutputLock(int folderFd, std::string_view name, const std::string& shown);
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    void lockFile(const std::string& shown);
    void lockItself(std::string_view name, const std::string& shown);
    void release();

    int folderFd_ = -1;  // a descriptor of its own
    int fd_ = -1;
    int itselfFd_ = -1;  // the output itself, when it is there
    int slot_ = -1;      // in the table of files that the cleanup handlers remove
    bool held_ = false;
    bool ours_ = false;  // the lock file is this user's to write and remove
    std::string fileName_;
};

// Locks an output written in place through `fd`: throws ToolError "cannot
// write SHOWN: another run (pid N) is writing it" when another run holds it.
// The lock goes with the descriptor.
void lockInPlace(int fd, const std::string& shown);

// The lock file's name for the output `name`: ".oxr-lock-" and the name,
// "%" and "/" written as %25 and %2F; for a name too long for that, ".oxr-lock-#"
// and 32 hex digits of two 64-bit hashes of it.
std::string lockFileName(std::string_view name);
// Whether `name` is a lock file's name.
bool isLockFileName(std::string_view name);

}  // namespace oxr::tools
