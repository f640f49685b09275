// A library for LD_PRELOAD that makes one chosen system call of a program
// fail, as a full disk, a failing device or a file system without locks
// would, and counts the calls on files inside one folder (fault_record.h).
// Only calls on that folder's files count, so that the program's messages,
// gcov's counters and the sanitizers' reports go through untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "fault_record.h"

namespace {

using oxr::faults::Call;
using oxr::faults::FaultRecord;

FaultRecord* gRecord = nullptr;
char gFolder[1024];
size_t gFolderLength = 0;
// -1 equals no call's index, so calls are counted but none fails until readFault has accepted a
// whole fault.
int gFaultCall = -1;
uint32_t gFaultAt = 0;
int gFaultError = 0;  // 0: a short write
bool gPause = false;
bool gReady = false;

struct ErrorName {
    const char* name;
    int number;
};
// A HOW that is neither in this table nor "pause" or "short" makes no fault.
constexpr ErrorName kErrors[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},
                                 {"EINVAL", EINVAL}, {"EACCES", EACCES}, {"EPERM", EPERM},
                                 {"ENOLCK", ENOLCK}, {"EEXIST", EEXIST}, {"EWOULDBLOCK", EWOULDBLOCK},
                                 {"EROFS", EROFS},   {"EBUSY", EBUSY}};

// "CALL:N:HOW" read into the fault to make; anything else makes none.
void readFault(const char* text) {
    // For "write:3:ENOSPC" the first colon ends the name, giving index 4, strtoul reads 3 and
    // stops at the second colon, and the rest is looked up as the error.
    if (text == nullptr) return;
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) return;
    int call = -1;
    // The lengths must agree as well: "rename" is also the start of "renameat2", and as the loop
    // keeps the last match it would choose that one.
    for (int i = 0; i < oxr::faults::kCalls; ++i)
        if (std::strlen(oxr::faults::kCallNames[i]) == static_cast<size_t>(colon - text) &&
            std::strncmp(text, oxr::faults::kCallNames[i], colon - text) == 0)
            call = i;
    char* end = nullptr;
    const unsigned long at = std::strtoul(colon + 1, &end, 10);
    // Counts start at 1, so a fault at call 0 could not come.
    if (call < 0 || at == 0 || *end != ':') return;
    const char* how = end + 1;
    if (std::strcmp(how, "pause") == 0) {
        gPause = true;
    } else if (std::strcmp(how, "short") == 0) {
        // Only write() knows what to do with error 0; another wrapper would return -1 with errno
        // 0.
        if (call != static_cast<int>(Call::write)) return;
        gFaultError = 0;
    } else {
        gFaultError = -1;
        for (const ErrorName& e : kErrors)
            if (std::strcmp(how, e.name) == 0) gFaultError = e.number;
        if (gFaultError < 0) return;
    }
    // Set last, so that each early return above leaves the fault off.
    gFaultCall = call;
    gFaultAt = static_cast<uint32_t>(at);
}

// Runs as the library is loaded, in each program started with it. Any early return leaves gReady
// false, and the wrappers then pass calls through uncounted.
__attribute__((constructor)) void mapRecord() {
    const char* folder = std::getenv("OXR_FAULT_FOLDER");
    const char* record = std::getenv("OXR_FAULT_RECORD");
    if (folder == nullptr || record == nullptr || std::strlen(folder) >= sizeof gFolder) return;
    // Opened without O_TRUNC, since a later program of the same run joins the record and must not
    // reset the counts of the earlier ones.
    const int fd = open(record, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat status {};
    // Grown only when too short; touching a mapped page past the end of the file would raise
    // SIGBUS.
    if (fstat(fd, &status) != 0 ||
        (status.st_size < static_cast<off_t>(sizeof(FaultRecord)) && ftruncate(fd, sizeof(FaultRecord)) != 0)) {
        close(fd);
        return;
    }
    void* mapped = mmap(nullptr, sizeof(FaultRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return;
    gRecord = static_cast<FaultRecord*>(mapped);
    std::strcpy(gFolder, folder);
    gFolderLength = std::strlen(gFolder);
    readFault(std::getenv("OXR_FAULT"));
    // Last, once the record, the folder and the fault that failsHere reads are all in place.
    gReady = true;
}

template <typename F>
F real(const char* name) {
    // RTLD_NEXT looks past this library for the definition; a plain lookup could find the wrapper
    // itself and recurse without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The path `name` stands for, read from `at` ("/proc/self/fd/N" or the
// working folder) when it is relative; `name` null: what `at` is open on.
bool pathOf(int at, const char* name, char* path, size_t size) {
    // The path is put together as text, with no "..", "." or symbolic link resolved. A path that
    // does not fit gives false, and its call goes uncounted.
    if (name != nullptr && name[0] == '/') {
        const int length = std::snprintf(path, size, "%s", name);
        return length >= 0 && static_cast<size_t>(length) < size;
    }
    char base[1024];
    if (at == AT_FDCWD) {
        if (getcwd(base, sizeof base) == nullptr) return false;
    } else {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", at);
        // readlink adds no terminator, so a byte is kept for it. A pipe or socket gives a text
        // such as "pipe:[123]", which lies in no absolute folder.
        const ssize_t got = readlink(link, base, sizeof base - 1);
        if (got <= 0) return false;
        base[got] = '\0';
    }
    const int length =
        name == nullptr ? std::snprintf(path, size, "%s", base) : std::snprintf(path, size, "%s/%s", base, name);
    return length >= 0 && static_cast<size_t>(length) < size;
}

// Counts a call on `at`/`name` when it is inside the folder; true when it is
// the one to fail, with errno set (0 for a short write).
bool failsHere(Call call, int at, const char* name) {
    if (!gReady) return false;
    char path[1024];
    if (!pathOf(at, name, path, sizeof path)) return false;
    // The character after the prefix decides: with the folder "/t/out", "/t/out/l.csv" and
    // "/t/out" itself count, but "/t/output" has a 'p' there and does not.
    if (std::strncmp(path, gFolder, gFolderLength) != 0 || (path[gFolderLength] != '/' && path[gFolderLength] != '\0'))
        return false;
    const int index = static_cast<int>(call);
    // The atomic add gives each call its own number across processes and threads, so just one call
    // can be the Nth. A retry gets a higher number and goes through.
    const uint32_t count = __atomic_add_fetch(&gRecord->counts[index], 1, __ATOMIC_SEQ_CST);
    if (index != gFaultCall || count != gFaultAt) return false;
    // The path goes in before the flag, so that a test that sees injected set finds the path
    // complete.
    std::snprintf(gRecord->injectedPath, sizeof gRecord->injectedPath, "%s", path);
    __atomic_store_n(&gRecord->injected, 1, __ATOMIC_SEQ_CST);
    if (gPause) {
        // Until the test has done what it wanted done meanwhile.
        __atomic_store_n(&gRecord->paused, 1, __ATOMIC_SEQ_CST);
        // One million nanoseconds: resume is looked at about once a millisecond.
        const timespec aMoment{0, 1000000};
        while (__atomic_load_n(&gRecord->resume, __ATOMIC_SEQ_CST) == 0) nanosleep(&aMoment, nullptr);
        __atomic_store_n(&gRecord->paused, 0, __ATOMIC_SEQ_CST);
        // A paused call is not failed: false sends the wrapper on to the real call.
        return false;
    }
    errno = gFaultError;
    return true;
}

}  // namespace

extern "C" {

// As in the other wrappers, the real function is looked up once, at the first call. With no name,
// the descriptor itself tells which file is meant.
int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    if (failsHere(Call::fsync, fd, nullptr)) return -1;
    return next(fd);
}

int rename(const char* from, const char* to) noexcept {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    // Judged by the source path alone: a move out of the folder counts, a move into it from
    // outside does not.
    if (failsHere(Call::rename, AT_FDCWD, from)) return -1;
    return next(from, to);
}

int renameat(int fromFd, const char* from, int toFd, const char* to) noexcept {
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    // Shares its count with rename, so N runs over both in the order they are made.
    if (failsHere(Call::rename, fromFd, from)) return -1;
    return next(fromFd, from, toFd, to);
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags) noexcept {
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (failsHere(Call::renameat2, fromFd, from)) return -1;
    return next(fromFd, from, toFd, to, flags);
}

int flock(int fd, int operation) noexcept {
    static const auto next = real<int (*)(int, int)>("flock");
    // Unlocking counts too, as the operation is not looked at.
    if (failsHere(Call::flock, fd, nullptr)) return -1;
    return next(fd, operation);
}

ssize_t write(int fd, const void* data, size_t size) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (!failsHere(Call::write, fd, nullptr)) return next(fd, data, size);
    // failsHere leaves errno 0 for a short write, so it must be read before anything else can
    // change it.
    if (errno != 0) return -1;
    // Half, rounded down: 5 bytes become 2. A single byte is written whole, since half of it would
    // be a write of nothing. The caller gets the smaller count and has to write the rest itself.
    return next(fd, data, size > 1 ? size / 2 : size);
}

int mkdir(const char* path, mode_t mode) noexcept {
    static const auto next = real<int (*)(const char*, mode_t)>("mkdir");
    if (failsHere(Call::mkdir, AT_FDCWD, path)) return -1;
    return next(path, mode);
}

int mkdirat(int at, const char* path, mode_t mode) noexcept {
    static const auto next = real<int (*)(int, const char*, mode_t)>("mkdirat");
    // A relative path is taken from the folder `at` is open on, and the call adds to the same
    // count as mkdir.
    if (failsHere(Call::mkdir, at, path)) return -1;
    return next(at, path, mode);
}

int unlink(const char* path) noexcept {
    static const auto next = real<int (*)(const char*)>("unlink");
    if (failsHere(Call::unlink, AT_FDCWD, path)) return -1;
    return next(path);
}

int unlinkat(int at, const char* path, int flags) noexcept {
    static const auto next = real<int (*)(int, const char*, int)>("unlinkat");
    // With AT_REMOVEDIR in the flags this removes a folder, and it counts as an unlink all the
    // same.
    if (failsHere(Call::unlink, at, path)) return -1;
    return next(at, path, flags);
}

int rmdir(const char* path) noexcept {
    static const auto next = real<int (*)(const char*)>("rmdir");
    // Counted with the unlinks, so a fault on "unlink" can fall on the removal of a folder.
    if (failsHere(Call::unlink, AT_FDCWD, path)) return -1;
    return next(path);
}

}  // extern "C"
