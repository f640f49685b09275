#include "output_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <utility>

#include "message_text.h"
#include "temporary_files.h"
#include "tool_error.h"

namespace oxr::tools {

namespace {

constexpr std::string_view kLockStart = ".oxr-lock-";
constexpr size_t kLongestName = 255;

// Whether the lock file `fd` is open on is still the one the name stands for:
// a holder removes it before letting go, and a run that took the lock of a
// file removed meanwhile must try again.
bool stillNamed(int folderFd, const std::string& name, int fd) {
    struct stat opened {
    }, named{};
    return fstat(fd, &opened) == 0 && fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool isAlive(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// The process holding a flock on the file `fd` is open on, as the kernel's
// table of locks tells it, or 0.
long flockHolder(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return 0;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        char kind[16] = {};
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line.c_str(), "%*[^:]: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &major, &minor, &inode) == 5 &&
            std::string_view(kind) == "FLOCK" && inode == status.st_ino && major == ::major(status.st_dev) &&
            minor == ::minor(status.st_dev) && pid != getpid())
            return pid;
    }
    return 0;
}

// The holder's process id as its lock file tells it, when that process is alive, or 0.
long toldHolder(int fd) {
    char text[24] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    return got > 0 && std::sscanf(text, "%ld", &pid) == 1 && isAlive(pid) ? pid : 0;
}

ToolError refusal(const std::string& shown, long holder) {
    return ToolError("cannot write " + shown + ": another run" +
                     (holder > 0 ? " (pid " + std::to_string(holder) + ")" : std::string()) + " is writing it");
}

bool unlockable(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

// Takes the flock on `fd`, trying again for a moment while it is held by
// no live run: the next run in that folder may be looking at a stale lock
// file. 0, or the errno.
int takeFlock(int fd) {
    for (int attempt = 0;; ++attempt) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        const int error = errno;
        if (error != EWOULDBLOCK || attempt == 100 || toldHolder(fd) > 0) return error;
        usleep(1000);
    }
}

uint64_t fnv1a(std::string_view text, uint64_t hash) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return hash;
}

}  // namespace

std::string lockFileName(std::string_view name) {
    std::string text(kLockStart);
    for (const char c : name) text += c == '%' ? std::string("%25") : c == '/' ? std::string("%2F") : std::string(1, c);
    if (text.size() <= kLongestName) return text;
    char hashed[64];
    std::snprintf(hashed, sizeof hashed, "%s#%016llx%016llx", kLockStart.data(),
                  static_cast<unsigned long long>(fnv1a(name, 14695981039346656037u)),
                  static_cast<unsigned long long>(fnv1a(name, 0x9e3779b97f4a7c15u)));
    return hashed;
}

bool isLockFileName(std::string_view name) { return name.size() > kLockStart.size() && name.rfind(kLockStart, 0) == 0; }

OutputLock::OutputLock(int folderFd, std::string_view name, const std::string& shown) : fileName_(lockFileName(name)) {
    folderFd_ = fcntl(folderFd, F_DUPFD_CLOEXEC, 3);
    if (folderFd_ < 0) throw ToolError("cannot write " + shown + ": " + systemReason(errno));
    try {
        lockFile(shown);
        lockItself(name, shown);
    } catch (...) {
        release();
        throw;
    }
}

void OutputLock::lockFile(const std::string& shown) {
    const auto failed = [&](int error) { return ToolError("cannot write " + shown + ": " + systemReason(error)); };
    for (int attempt = 0; attempt < 100; ++attempt) {
        CleanupSignalsHeld held;
        struct stat named {};
        if (fstatat(folderFd_, fileName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(named.st_mode))
            throw ToolError("cannot write " + shown + ": its lock file " + pathText(fileName_) + " beside it is " +
                            (S_ISDIR(named.st_mode) ? "a folder" : "no regular file"));
        ours_ = true;
        fd_ = openat(folderFd_, fileName_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd_ < 0 && (errno == EACCES || errno == EPERM)) {
            // Another user's, left in a folder that keeps it theirs: flock takes a read-only descriptor too.
            ours_ = false;
            fd_ = openat(folderFd_, fileName_.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        }
        if (fd_ < 0 && errno == EISDIR)
            throw ToolError("cannot write " + shown + ": its lock file " + pathText(fileName_) +
                            " beside it is a folder");
        if (fd_ < 0) throw failed(errno);
        struct stat status {};
        if (fstat(fd_, &status) != 0) throw failed(errno);
        if (!S_ISREG(status.st_mode))
            throw ToolError("cannot write " + shown + ": its lock file " + pathText(fileName_) +
                            " beside it is no regular file");
        ours_ = ours_ && status.st_uid == geteuid();
        if (const int error = takeFlock(fd_); error != 0) {
            // A file system without locks (some network and FUSE ones) writes as it did before there were locks.
            if (unlockable(error)) {
                close(std::exchange(fd_, -1));
                if (status.st_size == 0 && ours_) unlinkat(folderFd_, fileName_.c_str(), 0);
                return;
            }
            if (error != EWOULDBLOCK) throw failed(error);
            const long holder = flockHolder(fd_);
            throw refusal(shown, holder > 0 ? holder : toldHolder(fd_));
        }
        if (!stillNamed(folderFd_, fileName_, fd_)) {
            close(std::exchange(fd_, -1));
            continue;
        }
        held_ = true;
        if (!ours_) return;  // another user's: neither written nor removed
        fchmod(fd_, 0644);   // whatever the umask, others may open it read-only
        slot_ = enterTemporary(folderFd_, fileName_.c_str(), false);
        const std::string pid = std::to_string(getpid()) + "\n";
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
            throw failed(errno);
        return;
    }
    throw failed(EAGAIN);
}

void OutputLock::lockItself(std::string_view name, const std::string& shown) {
    // Read-only and without waiting: no side effect on a regular file or a folder, the only kinds taken.
    itselfFd_ = openat(folderFd_, std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (itselfFd_ < 0) return;  // not there yet, or not to be read: the lock file serves
    struct stat status {};
    if (fstat(itselfFd_, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) {
        close(std::exchange(itselfFd_, -1));
        return;
    }
    if (flock(itselfFd_, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    close(std::exchange(itselfFd_, -1));
    if (error == EWOULDBLOCK) {
        const int probe = openat(folderFd_, std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        const long holder = probe >= 0 ? flockHolder(probe) : 0;
        if (probe >= 0) close(probe);
        throw refusal(shown, holder);
    }
}

OutputLock::~OutputLock() { release(); }

void OutputLock::release() {
    CleanupSignalsHeld held;
    // Removed while still held: a run that opened it meanwhile finds it gone once it has the lock.
    if (std::exchange(held_, false) && ours_) unlinkat(folderFd_, fileName_.c_str(), 0);
    leaveTemporary(std::exchange(slot_, -1));
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (itselfFd_ >= 0) close(std::exchange(itselfFd_, -1));
    if (folderFd_ >= 0) close(std::exchange(folderFd_, -1));
}

void lockInPlace(int fd, const std::string& shown) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EWOULDBLOCK) throw refusal(shown, flockHolder(fd));
}

}  // namespace oxr::tools
