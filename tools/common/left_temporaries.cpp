/*
 * Sweeps folders for files left by ended processes and words the result as one message. In each
 * distinct folder the matching names are gathered and sorted first, then each takes one of two
 * removal paths: a temporary is judged by the process id in its name, a lock file by the id
 * written inside it. Lookups and removals go through the folder's open descriptor, not its path. A
 * check or system call that fails skips that entry or folder, so the sweep goes on with the rest.
 */
#include "left_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

#include "message_text.h"
#include "output_lock.h"
#include "temporary_files.h"

namespace oxr::tools {

namespace {

// Whether process `pid` has ended: no such process. One of another user's
// (EPERM) is alive; so is one whose id a new process took, and its
// temporaries are left rather than guessed about.
bool hasEnded(pid_t pid) { return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

// Compared whole, so a tool whose name merely starts with one of these is not taken for one of
// them.
bool isOwnTool(std::string_view tool) { return tool == "gaugehost" || tool == "bezelgen"; }

// "frame_" and four digits ".png".
bool isFrameName(std::string_view name) {
    // "frame_0042.png" is 6 + 4 + 4 = 14 characters. The size is tested first because substr(10)
    // and the iterators below rely on it to stay in range.
    return name.size() == 14 && name.substr(0, 6) == "frame_" && name.substr(10) == ".png" &&
           std::all_of(name.begin() + 6, name.begin() + 10, [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the folder `name` in `fd` holds nothing but frames, each a regular file.
bool holdsOnlyFrames(int fd, const char* name) {
    // O_NOFOLLOW refuses a link, so the entries looked at are those of the folder itself and not
    // of one elsewhere.
    const int folder = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    // On success the listing owns `folder` and closedir closes it; only when this fails must it be
    // closed by hand.
    DIR* listing = fdopendir(folder);
    if (listing == nullptr) {
        close(folder);
        return false;
    }
    // An empty folder keeps this true, so it counts as a frames folder and may be removed.
    bool frames = true;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        struct stat file {};
        if (!isFrameName(entryName) || fstatat(folder, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(file.st_mode)) {
            frames = false;
            break;
        }
    }
    closedir(listing);
    return frames;
}

// A temporary of these tools' own, made by this user: removed, when its process has ended.
bool removeTemporary(int fd, const std::string& name, pid_t owner) {
    // The tests on the name and the process come first, before the file system is asked anything.
    if (!isOwnTool(temporaryTool(name)) || !hasEnded(owner)) return false;
    struct stat file {};
    if (fstatat(fd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || file.st_uid != geteuid()) return false;
    // The status is that of the entry itself, so a link is neither a regular file nor a folder and
    // ends up left alone.
    if (S_ISREG(file.st_mode)) return unlinkat(fd, name.c_str(), 0) == 0;
    return S_ISDIR(file.st_mode) && holdsOnlyFrames(fd, name.c_str()) && removeTemporaryFolder(fd, name.c_str());
}

// A lock file of this user's that no run holds, whose run has ended:
// removed while held, as its run would have. Its process into `owner`.
bool removeStaleLock(int fd, const std::string& name, pid_t& owner) {
    struct stat file {};
    if (fstatat(fd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode) ||
        file.st_uid != geteuid())
        return false;
    // O_NONBLOCK keeps the open from waiting should the name have come to stand for a FIFO since
    // the check above.
    const int lock = openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (lock < 0) return false;
    // One byte fewer than the buffer is read and the rest is zero, so sscanf always gets a
    // terminated string.
    char text[24] = {};
    long pid = 0;
    bool removed = false;
    // An empty file or one without a number is left alone. The flock comes last and does not wait,
    // so a lock still held elsewhere is simply left.
    if (pread(lock, text, sizeof text - 1, 0) > 0 && std::sscanf(text, "%ld", &pid) == 1 &&
        hasEnded(static_cast<pid_t>(pid)) && flock(lock, LOCK_EX | LOCK_NB) == 0) {
        struct stat opened {
        }, named{};
        // Between the open and the flock the name may have passed to a new file. Device and inode
        // must match, or another run's fresh lock file would be unlinked.
        removed = fstat(lock, &opened) == 0 && fstatat(fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                  opened.st_ino == named.st_ino && opened.st_dev == named.st_dev && unlinkat(fd, name.c_str(), 0) == 0;
    }
    // Closing lets the flock go, so it has to follow the unlink.
    close(lock);
    // Set even when nothing was removed; the caller uses it only after a true result.
    owner = static_cast<pid_t>(pid);
    return removed;
}

}  // namespace

LeftTemporaries removeLeftTemporaries(const std::vector<std::string>& folders) {
    LeftTemporaries left;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (const std::string& folder : folders) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        // "out" and "./out" have the same device and inode, so the second is skipped.
        if (fstat(fd, &status) != 0 ||
            std::find(seen.begin(), seen.end(), std::pair{status.st_dev, status.st_ino}) != seen.end()) {
            close(fd);
            continue;
        }
        seen.emplace_back(status.st_dev, status.st_ino);
        // From here the listing owns `fd`, which the removals below still use; closedir therefore
        // waits until they are done.
        DIR* listing = fdopendir(fd);
        if (listing == nullptr) {
            close(fd);
            continue;
        }
        // Names are copied because readdir may reuse its entry, and nothing is removed until the
        // folder has been read through.
        std::vector<std::string> found;
        while (const dirent* entry = readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (temporaryOwner(name) > 0 || isLockFileName(name)) found.emplace_back(name);
        }
        // Makes the order of the names and owners independent of the order the file system lists
        // them in.
        std::sort(found.begin(), found.end());
        for (const std::string& name : found) {
            pid_t owner = temporaryOwner(name);
            // A gathered name without an owner can only have passed as a lock file's;
            // removeStaleLock then fills in `owner`.
            const bool isLock = owner == 0;
            if (isLock ? !removeStaleLock(fd, name, owner) : !removeTemporary(fd, name, owner)) continue;
            ++(isLock ? left.locks : left.temporaries);
            left.names.push_back(name);
            // Two temporaries of process 4242 add two names but one owner.
            if (std::find(left.owners.begin(), left.owners.end(), owner) == left.owners.end())
                left.owners.push_back(owner);
        }
        closedir(listing);
    }
    return left;
}

namespace {

std::string counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "a, b, c, d and 3 more"
std::string listed(const std::vector<std::string>& items) {
    constexpr size_t kShown = 4;  // so that the line stays short
    std::string text;
    for (size_t i = 0; i < items.size() && i < kShown; ++i) text += (i > 0 ? ", " : "") + items[i];
    if (items.size() > kShown) text += " and " + std::to_string(items.size() - kShown) + " more";
    return text;
}

}  // namespace

std::string leftTemporariesText(const LeftTemporaries& left) {
    if (left.names.empty()) return "";
    std::string what;
    if (left.temporaries > 0) what = counted(left.temporaries, "temporary", "temporaries");
    // With no temporaries `what` is still empty and the " and " is dropped, giving "2 locks".
    if (left.locks > 0) what += (what.empty() ? "" : " and ") + counted(left.locks, "lock", "locks");
    std::vector<std::string> owners, names;
    for (const pid_t owner : left.owners) owners.push_back(std::to_string(owner));
    for (const std::string& name : left.names) names.push_back(pathText(name));
    // Singular or plural follows the number of distinct processes, not of files: three files of
    // one process are still "a killed run".
    return "removed " + what + " left by " + (owners.size() == 1 ? "a killed run (pid " : "killed runs (pids ") +
           listed(owners) + ") beside the outputs: " + listed(names);
}

}  // namespace oxr::tools
