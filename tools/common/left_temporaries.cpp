/*
 * Sweeps folders for entries whose names temporaryOwner ties to an ended process, removes them and
 * words the outcome as one line. Each folder goes through two passes on one descriptor: names are
 * gathered first, then removed. A folder that cannot be opened or listed is skipped and an entry
 * that cannot be removed is not counted, so the sweep reports no failure of its own.
 */
#include "left_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "temporary_files.h"

namespace oxr::tools {

namespace {

// Whether process `pid` has ended: no such process. One of another user's
// (EPERM) is alive; so is one whose id a new process took, and its
// temporaries are left rather than guessed about.
bool hasEnded(pid_t pid) { return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

LeftTemporaries removeLeftTemporaries(const std::vector<std::string>& folders) {
    LeftTemporaries left;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (const std::string& folder : folders) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        // Compared by device and inode, so a folder given under two spellings or through a link is
        // swept once.
        if (fstat(fd, &status) != 0 ||
            std::find(seen.begin(), seen.end(), std::pair{status.st_dev, status.st_ino}) != seen.end()) {
            close(fd);
            continue;
        }
        seen.emplace_back(status.st_dev, status.st_ino);
        // On success the stream owns fd: closedir closes it, and until then fd still serves the
        // calls relative to the folder.
        DIR* listing = fdopendir(fd);
        if (listing == nullptr) {
            close(fd);
            continue;
        }
        // Names are copied out because readdir may reuse its entry, and removal waits so that the
        // folder does not change under the listing.
        std::vector<std::pair<std::string, pid_t>> found;
        while (const dirent* entry = readdir(listing))
            if (const pid_t owner = temporaryOwner(entry->d_name); owner > 0 && hasEnded(owner))
                found.emplace_back(entry->d_name, owner);
        for (const auto& [name, owner] : found) {
            struct stat file {};
            // A symbolic link is looked at itself, so it is unlinked and what it points to stays.
            if (fstatat(fd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) continue;
            const bool gone =
                S_ISDIR(file.st_mode) ? removeTemporaryFolder(fd, name.c_str()) : unlinkat(fd, name.c_str(), 0) == 0;
            if (!gone) continue;
            ++left.removed;
            // Three temporaries of process 42 give removed 3 but a single owner.
            if (std::find(left.owners.begin(), left.owners.end(), owner) == left.owners.end())
                left.owners.push_back(owner);
        }
        closedir(listing);
    }
    return left;
}

std::string leftTemporariesText(const LeftTemporaries& left) {
    if (left.removed == 0) return "";
    std::string text =
        "removed " + std::to_string(left.removed) + (left.removed == 1 ? " temporary" : " temporaries") + " left by ";
    text += left.owners.size() == 1 ? "a killed run (pid " : "killed runs (pids ";
    constexpr size_t kOwnersShown = 4;  // so that the line stays short
    for (size_t i = 0; i < left.owners.size() && i < kOwnersShown; ++i)
        text += (i > 0 ? ", " : "") + std::to_string(left.owners[i]);
    if (left.owners.size() > kOwnersShown)
        text += " and " + std::to_string(left.owners.size() - kOwnersShown) + " more";
    return text + ") beside the outputs";
}

}  // namespace oxr::tools
