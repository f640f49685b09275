#include "output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "message_text.h"
#include "temporary_files.h"
#include "tool_error.h"

namespace oxr::tools {

namespace {

// Whether the lock file `fd` is open on is still the one the name stands for:
// a holder removes it before letting go, and a run that took the lock of a
// file removed meanwhile must try again.
bool stillNamed(int folderFd, const std::string& name, int fd) {
    struct stat opened {
    }, named{};
    return fstat(fd, &opened) == 0 && fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The holder's process id as its lock file tells it, or 0.
long holderOf(int fd) {
    char text[24] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    return got > 0 && std::sscanf(text, "%ld", &pid) == 1 && pid > 0 ? pid : 0;
}

}  // namespace

std::string lockFileName(std::string_view name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char text[32];
    std::snprintf(text, sizeof text, ".oxr-lock-%08x", hash);
    return text;
}

OutputLock::OutputLock(int folderFd, std::string_view name, const std::string& shown) : fileName_(lockFileName(name)) {
    const auto failed = [&](int error) {
        release();
        return ToolError("cannot write " + shown + ": " + systemReason(error));
    };
    folderFd_ = fcntl(folderFd, F_DUPFD_CLOEXEC, 3);
    if (folderFd_ < 0) throw failed(errno);
    for (int attempt = 0; attempt < 100; ++attempt) {
        CleanupSignalsHeld held;
        fd_ = openat(folderFd_, fileName_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd_ < 0) throw failed(errno);
        struct stat status {};
        if (fstat(fd_, &status) != 0) throw failed(errno);
        if (!S_ISREG(status.st_mode)) {
            release();
            throw ToolError("cannot write " + shown + ": " + fileName_ + " beside it is no lock file");
        }
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const long holder = holderOf(fd_);
            // A file system without locks (some network and FUSE ones) writes as it did before there were locks.
            if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
                close(std::exchange(fd_, -1));
                if (status.st_size == 0) unlinkat(folderFd_, fileName_.c_str(), 0);
                return;
            }
            if (error != EWOULDBLOCK) throw failed(error);
            release();
            throw ToolError("cannot write " + shown + ": another run" +
                            (holder > 0 ? " (pid " + std::to_string(holder) + ")" : std::string()) + " is writing it");
        }
        if (!stillNamed(folderFd_, fileName_, fd_)) {
            close(std::exchange(fd_, -1));
            continue;
        }
        held_ = true;
        slot_ = enterTemporary(folderFd_, fileName_.c_str(), false);
        const std::string pid = std::to_string(getpid()) + "\n";
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
            throw failed(errno);
        return;
    }
    throw failed(EAGAIN);
}

OutputLock::~OutputLock() { release(); }

void OutputLock::release() {
    CleanupSignalsHeld held;
    // Removed while still held: a run that opened it meanwhile finds it gone once it has the lock.
    if (std::exchange(held_, false)) unlinkat(folderFd_, fileName_.c_str(), 0);
    leaveTemporary(std::exchange(slot_, -1));
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (folderFd_ >= 0) close(std::exchange(folderFd_, -1));
}

}  // namespace oxr::tools
