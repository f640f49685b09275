#include "atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "message_text.h"
#include "output_paths.h"
#include "tool_error.h"

namespace tools {

namespace {

// The temporary files alive now, for the signal handler: fixed storage, so
// that the handler only reads memory and calls unlink.
constexpr int kTemporarySlots = 16;
char gTemporaryPaths[kTemporarySlots][PATH_MAX];
volatile sig_atomic_t gTemporaryInUse[kTemporarySlots];

constexpr size_t kBufferBytes = 1 << 16;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeTemporariesAndDie(int signalNumber) {
    for (int i = 0; i < kTemporarySlots; ++i)
        if (gTemporaryInUse[i] != 0) unlink(gTemporaryPaths[i]);
    std::signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// Signals held off while the table changes.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : kCleanupSignals) sigaddset(&held, s);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

// ".tmp" and eight random hex digits: short, so that a temporary beside any
// valid name is a valid name too, and not to be guessed.
std::string temporaryName() {
    uint32_t random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random)
        random = static_cast<uint32_t>(getpid()) * 2654435761u ^ static_cast<uint32_t>(std::rand());
    char name[16];
    std::snprintf(name, sizeof name, ".tmp%08x", random);
    return name;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

void installOutputCleanup() {
    for (const int s : kCleanupSignals) {
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndDie;
        sigemptyset(&action.sa_mask);
        for (const int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
        sigaction(s, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

OutputFile::OutputFile(const std::string& path) : path_(path), targetPath_(path) {
    if (path.empty()) throw ToolError("cannot write a file with an empty name");
    struct stat target {};
    const bool exists = stat(path.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) fail(errno);
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (!exists) throw ToolError("cannot write " + path + ": a symbolic link to a missing file");
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) == nullptr) fail(errno);
        targetPath_ = resolved;
    }
    if (exists && S_ISDIR(target.st_mode)) throw ToolError("cannot write " + path + ": it is a folder");

    struct stat standardOutput {};
    const bool isStandardOutput =
        exists && fstat(STDOUT_FILENO, &standardOutput) == 0 && sameFile(target, standardOutput);
    if (exists && (!S_ISREG(target.st_mode) || isStandardOutput)) {
        // In place: no O_CREAT, no O_TRUNC; a FIFO that nobody reads is an error, not a wait.
        fd_ = isStandardOutput ? dup(STDOUT_FILENO) : open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            if (errno == ENXIO) throw ToolError("cannot write " + path + ": nothing reads the FIFO");
            fail(errno);
        }
        const int flags = fcntl(fd_, F_GETFL);
        if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        buffer_.reserve(kBufferBytes);
        return;
    }
    if (exists) {
        keepMode_ = true;
        mode_ = target.st_mode & 07777;
    }

    const std::string folder = folderOf(targetPath_);
    SignalsHeld held;
    for (int i = 0; i < kTemporarySlots && slot_ < 0; ++i)
        if (gTemporaryInUse[i] == 0) slot_ = i;
    if (slot_ < 0) throw ToolError("cannot write " + path + ": too many files open for writing");
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempPath_ = folder + "/" + temporaryName();
        if (tempPath_.size() >= PATH_MAX) fail(ENAMETOOLONG);
        fd_ = open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            const int error = errno;
            tempPath_.clear();
            slot_ = -1;
            fail(error);
        }
    }
    if (fd_ < 0) {
        tempPath_.clear();
        slot_ = -1;
        fail(EEXIST);
    }
    std::memcpy(gTemporaryPaths[slot_], tempPath_.c_str(), tempPath_.size() + 1);
    gTemporaryInUse[slot_] = 1;
    buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
    if (!committed_) discard();
}

void OutputFile::discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (slot_ >= 0) {
        SignalsHeld held;
        unlink(tempPath_.c_str());
        gTemporaryInUse[slot_] = 0;
        slot_ = -1;
    }
}

void OutputFile::fail(int errorNumber) {
    discard();
    committed_ = true;  // nothing left to undo
    throw ToolError("cannot write " + path_ + ": " + systemReason(errorNumber));
}

void OutputFile::writeAll(const uint8_t* data, size_t size) {
    while (size > 0) {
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
    if (fd_ < 0) throw ToolError("cannot write " + path_ + ": already closed");
    if (buffer_.size() + bytes.size() > kBufferBytes) flushBuffer();
    if (bytes.size() >= kBufferBytes)
        writeAll(bytes.data(), bytes.size());
    else
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::write(std::string_view text) {
    write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void OutputFile::commit() {
    if (fd_ < 0) throw ToolError("cannot write " + path_ + ": already closed");
    flushBuffer();
    if (writesInPlace()) {
        if (close(std::exchange(fd_, -1)) != 0 && errno != EINTR) fail(errno);
        committed_ = true;
        return;
    }
    if (keepMode_ && fchmod(fd_, mode_) != 0) fail(errno);
    if (fsync(fd_) != 0) fail(errno);
    if (close(std::exchange(fd_, -1)) != 0) fail(errno);
    if (rename(tempPath_.c_str(), targetPath_.c_str()) != 0) fail(errno);
    {
        SignalsHeld held;
        gTemporaryInUse[slot_] = 0;
        slot_ = -1;
    }
    // The rename itself made lasting; a folder that cannot be synced is no error.
    const int folder = open(folderOf(targetPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    committed_ = true;
}

void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    OutputFile file(path);
    file.write(bytes);
    file.commit();
}

}  // namespace tools
