/*
 * Builds a new or replaced regular file under a temporary name beside its target and renames it
 * into place at the end, while devices and FIFOs are streamed to directly. The constructor picks
 * between the two, and an empty temporary name marks the streamed kind from then on. Data passes
 * through a buffer to the descriptor; committing runs the finishing and folder checks itself if
 * the caller has not. Failures of system calls after opening go through one path that undoes
 * everything and then throws, so the object cannot be written to afterwards.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "message_text.h"
#include "output_paths.h"
#include "tool_error.h"

namespace oxr::tools {

namespace {

// /dev/null, by its device number (1, 3 on Linux), whatever name it is given.
bool isNullDevice(const struct stat& status) {
    return S_ISCHR(status.st_mode) && major(status.st_rdev) == 1 && minor(status.st_rdev) == 3;
}

constexpr size_t kBufferBytes = 1 << 16;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Why a rename over the existing regular file `path` would be refused, or
// empty when nothing tells so before trying.
std::string replaceFault(const std::string& path, const struct stat& target, const std::string& folder) {
    // Only a probe for the inode flags: a target that cannot be opened for reading, or a
    // filesystem without these flags, counts as no fault and leaves the rename to decide.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        const bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        close(fd);
        if (known && (flags & FS_IMMUTABLE_FL) != 0) return "it is immutable";
        if (known && (flags & FS_APPEND_FL) != 0) return "it is append-only";
    }
    struct stat parent {};
    const uid_t self = geteuid();
    // In a sticky folder only root, the file's owner or the folder's owner may replace an entry.
    if (self != 0 && stat(folder.c_str(), &parent) == 0 && (parent.st_mode & S_ISVTX) != 0 && target.st_uid != self &&
        parent.st_uid != self)
        return "another user's file in a sticky folder";
    return "";
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path), targetPath_(path) {
    if (path.empty()) throw ToolError("cannot write a file with an empty name");
    struct stat target {};
    const bool exists = stat(path.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) fail(errno);
    struct stat link {};
    // stat follows links and lstat does not, so a dangling link shows up here as a link whose
    // target does not exist.
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (!exists) throw ToolError("cannot write " + pathText(path) + ": a symbolic link to a missing file");
        // Only a regular file is replaced by a rename; anything else, such as
        // a pipe named /dev/fd/63, is written in place through the link.
        char resolved[PATH_MAX];
        if (S_ISREG(target.st_mode) && realpath(path.c_str(), resolved) == nullptr) fail(errno);
        // With the resolved path, the temporary lands in the real file's folder and the rename
        // replaces that file, leaving the link itself in place.
        if (S_ISREG(target.st_mode)) targetPath_ = resolved;
    }
    if (exists && S_ISDIR(target.st_mode)) throw ToolError("cannot write " + pathText(path) + ": it is a folder");

    if (exists && !S_ISREG(target.st_mode)) {
        // In place: no O_CREAT, no O_TRUNC; a FIFO that nobody reads is an error, not a wait.
        if (S_ISSOCK(target.st_mode)) throw ToolError("cannot write " + pathText(path) + ": it is a socket");
        fd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            if (errno == ENXIO && S_ISFIFO(target.st_mode))
                throw ToolError("cannot write " + pathText(path) + ": nothing reads the FIFO");
            fail(errno);
        }
        // Non-blocking mode was wanted for the open alone. Left on, a full pipe would make write
        // fail with EAGAIN, which writeAll treats as fatal.
        const int flags = fcntl(fd_, F_GETFL);
        if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        try {
            // The null device keeps nothing, so two runs writing it cannot mix their rows.
            if (!isNullDevice(target)) lockInPlace(fd_, pathText(path));
        } catch (...) {
            // A constructor that throws gets no destructor call, so the descriptor has to be
            // closed here.
            close(std::exchange(fd_, -1));
            throw;
        }
        buffer_.reserve(kBufferBytes);
        return;
    }
    const std::string folder = folderOf(targetPath_);
    if (exists) {
        keepMode_ = true;
        // Permission bits together with set-user-ID, set-group-ID and sticky.
        mode_ = target.st_mode & 07777;
        const std::string fault = replaceFault(targetPath_, target, folder);
        if (!fault.empty()) throw ToolError("cannot write " + pathText(path) + ": " + fault);
    }

    // Creating, removing and renaming the temporary all go through this descriptor, so they keep
    // acting on the same folder even if its path changes meanwhile.
    folderFd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) fail(errno);
    try {
        lock_.emplace(folderFd_, baseName(targetPath_), pathText(path));
    } catch (const ToolError&) {
        discard();
        committed_ = true;
        throw;
    }
    // Held until the new file is entered in the table, so that no cleanup signal falls between the
    // two and leaves a stray file. discard() below takes a second hold while this one lives, so
    // holds must nest.
    CleanupSignalsHeld held;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempName_ = temporaryName();
        fd_ =
            openat(folderFd_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            const int error = errno;
            // Cleared first because discard() unlinks whatever name is set, and this attempt
            // created no file. After EEXIST the name belongs to somebody else's file.
            tempName_.clear();
            fail(error);
        }
    }
    if (fd_ < 0) {
        tempName_.clear();
        fail(EEXIST);
    }
    slot_ = enterTemporary(folderFd_, tempName_.c_str(), false);
    if (slot_ < 0) {
        discard();
        committed_ = true;
        throw ToolError("cannot write " + pathText(path) + ": too many files open for writing");
    }
    buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
    if (!committed_) discard();
}

// Can be repeated, as each part is reset once released. The unlink needs the folder descriptor, so
// that closes later, and the lock goes last, when the temporary is already gone.
void OutputFile::discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!tempName_.empty()) {
        CleanupSignalsHeld held;
        unlinkat(folderFd_, tempName_.c_str(), 0);
        leaveTemporary(slot_);
        slot_ = -1;
        tempName_.clear();
    }
    if (folderFd_ >= 0) close(folderFd_);
    folderFd_ = -1;
    lock_.reset();
}

// Takes the error number by value, since the close and unlink calls in discard() may overwrite
// errno.
void OutputFile::fail(int errorNumber) {
    discard();
    committed_ = true;  // nothing left to undo
    throw ToolError("cannot write " + pathText(path_) + ": " + systemReason(errorNumber));
}

void OutputFile::writeAll(const uint8_t* data, size_t size) {
    while (size > 0) {
        // May accept only part: if 4096 of 65536 bytes are taken, the loop goes round again with
        // the remaining 61440.
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void OutputFile::flushBuffer() {
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void OutputFile::write(std::span<const uint8_t> bytes) {
    if (fd_ < 0) throw ToolError("cannot write " + pathText(path_) + ": already closed");
    // With 60000 bytes buffered, 6000 more would exceed 65536, so the 60000 go out first. This
    // also keeps the order for a large block that bypasses the buffer below: by then the buffer is
    // empty.
    if (buffer_.size() + bytes.size() > kBufferBytes) flushBuffer();
    if (bytes.size() >= kBufferBytes)
        writeAll(bytes.data(), bytes.size());
    else
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::write(std::string_view text) {
    write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void OutputFile::flush() {
    if (fd_ < 0) throw ToolError("cannot write " + pathText(path_) + ": already closed");
    flushBuffer();
}

void OutputFile::finish() {
    if (finished_) return;
    if (fd_ < 0) throw ToolError("cannot write " + pathText(path_) + ": already closed");
    flushBuffer();
    if (!writesInPlace()) {
        // Set after the last write, because writing can clear the set-user-ID and set-group-ID
        // bits; fchmod also ignores the umask that applied at creation.
        if (keepMode_ && fchmod(fd_, mode_) != 0) fail(errno);
        if (fsync(fd_) != 0) fail(errno);
    }
    // The member is reset before the result is known, so fail() cannot close the same number
    // twice. On Linux the descriptor is released even when close reports EINTR.
    if (close(std::exchange(fd_, -1)) != 0 && errno != EINTR) fail(errno);
    finished_ = true;
}

void OutputFile::prepareCommit() {
    finish();
    if (writesInPlace()) return;
    // The folder the temporary was made in must still be the target's.
    struct stat opened {
    }, named{};
    const std::string folder = folderOf(targetPath_);
    // The descriptor follows a folder that was moved, while the path may now name another one or
    // none; device and inode together tell them apart.
    if (fstat(folderFd_, &opened) != 0 || stat(folder.c_str(), &named) != 0 || !sameFile(opened, named)) {
        discard();
        committed_ = true;
        throw ToolError("cannot write " + pathText(path_) + ": its folder " + pathText(folder) +
                        " was moved or removed while it was written");
    }
}

void OutputFile::commit() {
    prepareCommit();
    if (writesInPlace()) {
        committed_ = true;
        return;
    }
    // Both names are relative to one folder, so the rename stays within a filesystem and readers
    // see either the old file or the complete new one.
    if (renameat(folderFd_, tempName_.c_str(), folderFd_, baseName(targetPath_).c_str()) != 0) fail(errno);
    {
        CleanupSignalsHeld held;
        leaveTemporary(slot_);
        slot_ = -1;
        // From here discard() has no name to unlink, and writesInPlace() returns true, so a
        // repeated commit() returns early without a second rename.
        tempName_.clear();
    }
    // The rename itself made lasting; a folder that cannot be synced is no error.
    fsync(folderFd_);
    close(std::exchange(folderFd_, -1));
    lock_.reset();
    committed_ = true;
}

// If writing or committing throws before the rename, an existing regular file keeps its old
// contents; a target written in place may already have received part of the bytes.
void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    OutputFile file(path);
    file.write(bytes);
    file.commit();
}

}  // namespace oxr::tools
