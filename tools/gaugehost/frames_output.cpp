/*
 * Gathers a run's PNG frames in a temporary folder and renames them into the frames folder at the
 * end. The constructor makes that folder in the target, or in the nearest existing folder above
 * it, and write adds one synced file per frame. prepareCommit does the checks and makes missing
 * parents, then commit renames the whole folder if the target is new, or frame by frame if it
 * exists. Work goes through descriptors opened early, and discard undoes what is unfinished,
 * resetting the members so that it can run again.
 */
#include "frames_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/message_text.h"
#include "common/output_lock.h"
#include "common/output_paths.h"
#include "common/temporary_files.h"
#include "common/tool_error.h"

namespace oxr::gaugehost {

namespace {

// Device and inode decide, not the spelling of the path. A path that no longer exists counts as a
// different folder.
bool sameFolder(int fd, const std::string& path) {
    struct stat opened {
    }, named{};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// The nearest folder above `path` that is there ("." or "/" at the last).
std::string nearestFolderAbove(const std::string& path) {
    std::string folder = path;
    struct stat status {};
    // Goes up at least one step before looking, so the result is not `path` itself. For "a/b/c"
    // with only "a" there it tries "a/b", then stops at "a".
    do {
        folder = tools::folderOf(folder);
    } while (stat(folder.c_str(), &status) != 0 && folder != "." && folder != "/");
    return folder;
}

// The names from `above`, a folder that nearestFolderAbove gave, down to
// `path`: "a/b//c/" below "a" is {"b", "c"}.
std::vector<std::string> namesBelow(const std::string& path, const std::string& above) {
    std::string rest = path;
    // Cuts `above` and the slash after it. "/" is its own slash, so one character goes, and "b/c"
    // below "." has no prefix to cut, while "./b" loses two characters.
    if (above == "/")
        rest = path.substr(1);
    else if (above != "." || path.rfind("./", 0) == 0)
        rest = path.substr(above.size() + 1);
    std::vector<std::string> names;
    // For "b//c/" the pieces start at 0, 2, 3 and 5 and are "b", "", "c" and "". The empty ones
    // are dropped, so doubled and trailing slashes do not matter.
    for (size_t at = 0; at <= rest.size();) {
        const size_t slash = std::min(rest.find('/', at), rest.size());
        const std::string name = rest.substr(at, slash - at);
        if (!name.empty() && name != ".") names.push_back(name);
        at = slash + 1;
    }
    return names;
}

// Renames a folder without replacing one of the name that is there (an
// empty folder would be replaced by a plain rename).
int renameFolderNoReplace(int fromFd, const char* from, int toFd, const char* to) {
    const int result = renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE);
    // EINVAL is what a file system without support for the flag answers, so only then is the check
    // made by hand below. Other errors go to the caller.
    if (result == 0 || errno != EINVAL) return result;
    struct stat status {};
    // Links are not followed, so a dangling link also counts as a name in use. EEXIST is set to
    // give commit the same error as the flag would.
    if (fstatat(toFd, to, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(fromFd, from, toFd, to);
}

}  // namespace

std::unique_ptr<tools::OutputLock> lockFramesFolder(const std::string& folder) {
    const std::string shown = "--frames " + tools::pathText(folder);
    // In the folder itself when it is there, where the frames' temporary
    // folder is made too (the folder above may be no one's to write in).
    std::string above = folder, name = ".";
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        above = nearestFolderAbove(folder);
        name.clear();
        // With only "out" there, "out/run/f" is locked in "out" under the name "run/f". Rebuilding
        // the name from its parts gives "out/run//f" the same lock name.
        for (const std::string& part : namesBelow(folder, above)) name += (name.empty() ? "" : "/") + part;
    }
    const int fd = open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw tools::ToolError("cannot write " + shown + ": " + tools::systemReason(errno));
    try {
        // The descriptor remains this function's own, closed both after the lock is made and when
        // making it throws.
        auto lock = std::make_unique<tools::OutputLock>(fd, name, shown);
        close(fd);
        return lock;
    } catch (...) {
        close(fd);
        throw;
    }
}

std::string frameFileName(int64_t index) {
    char name[40];
    // Four digits is a minimum, so index 12345 gives "frame_12345.png". commit reads the number
    // back from behind the six characters of "frame_".
    std::snprintf(name, sizeof name, "frame_%04lld.png", static_cast<long long>(index));
    return name;
}

FramesOutput::FramesOutput(const std::string& folder, std::vector<std::string> earlierFrames)
    : folder_(folder), earlier_(std::move(earlierFrames)) {
    struct stat status {};
    parentPath_ = folder;
    if (stat(folder.c_str(), &status) != 0) {
        folderIsNew_ = true;
        parentPath_ = nearestFolderAbove(folder);
    }
    parentFd_ = open(parentPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd_ < 0) fail("cannot write --frames " + tools::pathText(folder), errno);
    // Held from before mkdirat until the folder is entered as a temporary, so that no cleanup
    // signal falls between the two and leaves a folder nobody removes.
    tools::CleanupSignalsHeld held;
    for (int attempt = 0; attempt < 100 && tempName_.empty(); ++attempt) {
        const std::string name = tools::temporaryName();
        if (mkdirat(parentFd_, name.c_str(), 0777) == 0)
            tempName_ = name;
        else if (errno != EEXIST)
            fail("cannot write --frames " + tools::pathText(folder), errno);
    }
    if (tempName_.empty()) fail("cannot write --frames " + tools::pathText(folder), EEXIST);
    slot_ = tools::enterTemporary(parentFd_, tempName_.c_str(), true);
    tempFd_ = openat(parentFd_, tempName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // errno can speak only for openat, which ran last, so a refused slot is reported as EMFILE.
    if (slot_ < 0 || tempFd_ < 0) fail("cannot write --frames " + tools::pathText(folder), slot_ < 0 ? EMFILE : errno);
}

FramesOutput::~FramesOutput() { discard(); }

// The order matters: the temporary folder is removed by its name in parentFd_, so that descriptor
// is closed last. commit also ends here, with the names cleared first, just to close the
// descriptors.
void FramesOutput::discard() {
    if (tempFd_ >= 0) close(std::exchange(tempFd_, -1));
    if (!tempName_.empty()) {
        tools::CleanupSignalsHeld held;
        tools::removeTemporaryFolder(parentFd_, tempName_.c_str());
        tools::leaveTemporary(std::exchange(slot_, -1));
        tempName_.clear();
    }
    // Parents made for a new folder that never came.
    for (auto made = madeParents_.rbegin(); made != madeParents_.rend(); ++made) rmdir(made->c_str());
    madeParents_.clear();
    if (targetFolderFd_ >= 0) close(std::exchange(targetFolderFd_, -1));
    if (parentFd_ >= 0) close(std::exchange(parentFd_, -1));
}

// Discards before throwing because the constructor calls this too, and the destructor does not run
// for an object whose constructor threw. The error number comes as an argument, so discard cannot
// overwrite it.
void FramesOutput::fail(const std::string& what, int errorNumber) {
    discard();
    throw tools::ToolError(what + ": " + tools::systemReason(errorNumber));
}

void FramesOutput::write(int64_t index, std::span<const uint8_t> png) const {
    const std::string name = frameFileName(index);
    const auto failed = [&](int error) {
        return tools::ToolError("cannot write " + tools::pathText(folder_ + "/" + name) + ": " +
                                tools::systemReason(error));
    };
    // O_EXCL makes a second write of the same index fail instead of replacing the first.
    const int fd = openat(tempFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) throw failed(errno);
    for (size_t done = 0; done < png.size();) {
        const ssize_t written = ::write(fd, png.data() + done, png.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            const int error = errno;
            close(fd);
            throw failed(error);
        }
        done += static_cast<size_t>(written);
    }
    // Synced before commit can rename it, so that a frame's final name does not come to stand for
    // contents that were not yet on the disk.
    if (fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        throw failed(error);
    }
    if (close(fd) != 0 && errno != EINTR) throw failed(errno);
}

void FramesOutput::makeParents() {
    const std::string what = "cannot write --frames " + tools::pathText(folder_);
    const std::vector<std::string> names = namesBelow(folder_, parentPath_);
    // A duplicate, because the loop closes `at` at each step down and parentFd_ is still needed.
    // The 3 keeps it off the standard descriptors.
    int at = fcntl(parentFd_, F_DUPFD_CLOEXEC, 3);
    std::string path = parentPath_;
    // Stops before the last name, which the renamed temporary folder will take. For "a/b/c/d" with
    // "a" there, "b" and "c" are made and "d" becomes targetName_.
    for (size_t i = 0; at >= 0 && i + 1 < names.size(); ++i) {
        path += "/" + names[i];
        if (mkdirat(at, names[i].c_str(), 0777) == 0) {
            // Only folders made here are noted. One that turned up meanwhile (EEXIST) is used but
            // is not discard's to remove.
            madeParents_.push_back(path);
            fsync(at);
        } else if (errno != EEXIST) {
            const int error = errno;
            close(at);
            fail(what, error);
        }
        const int next = openat(at, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        close(at);
        if (next < 0) fail(what, error);
        at = next;
    }
    if (at < 0 || names.empty()) fail(what, at < 0 ? errno : EINVAL);
    targetFolderFd_ = at;
    targetName_ = names.back();
}

void FramesOutput::checkParentKept(const std::string& what) {
    // parentFd_ follows the folder if it is moved, while the path does not, so comparing the two
    // shows a move or a replacement.
    if (sameFolder(parentFd_, parentPath_)) return;
    discard();
    throw tools::ToolError(what + ": " + tools::pathText(parentPath_) + " was moved or removed during the flight");
}

void FramesOutput::prepareCommit() {
    if (prepared_) return;
    const std::string what = "cannot write --frames " + tools::pathText(folder_);
    checkParentKept(what);
    if (folderIsNew_) {
        struct stat status {};
        // lstat, so that a dangling link at the target counts as something that appeared.
        if (lstat(folder_.c_str(), &status) == 0) {
            discard();
            throw tools::ToolError(what + ": it appeared during the flight");
        }
        makeParents();
    }
    // The frames' names in the temporary folder made lasting before any is renamed.
    if (fsync(tempFd_) != 0) fail(what, errno);
    prepared_ = true;
}

size_t FramesOutput::commit(int64_t count) {
    prepareCommit();
    const std::string what = "cannot write --frames " + tools::pathText(folder_);
    // Checked again, since the caller may have let time pass after its own prepareCommit.
    checkParentKept(what);
    if (folderIsNew_) {
        // The whole folder renamed into place.
        if (renameFolderNoReplace(parentFd_, tempName_.c_str(), targetFolderFd_, targetName_.c_str()) != 0) {
            const int error = errno;
            discard();
            if (error == EEXIST || error == ENOTEMPTY) throw tools::ToolError(what + ": it appeared during the flight");
            throw tools::ToolError(what + ": " + tools::systemReason(error));
        }
        // The parents now hold the finished folder, so they are no longer discard's to remove.
        madeParents_.clear();
        fsync(targetFolderFd_);
    } else {
        for (int64_t i = 0; i < count; ++i) {
            const std::string name = frameFileName(i);
            // Replaces an earlier frame of the same name. After a failure the frames already moved
            // stay: if frame 3 of 10 fails, the message says 3 of 10 are in place.
            if (renameat(tempFd_, name.c_str(), parentFd_, name.c_str()) != 0) {
                const int error = errno;
                discard();
                throw tools::ToolError(what + ": " + tools::systemReason(error) + " (" + std::to_string(i) + " of " +
                                       std::to_string(count) + " frames in place)");
            }
        }
        // The earlier frames that no new one replaced.
        for (const std::string& frame : earlier_) {
            const std::string name = tools::baseName(frame);
            // With a count of 10, "frame_0009.png" has been replaced above and is kept, while
            // "frame_0010.png" is removed. The names must begin with the six characters skipped
            // here.
            if (std::atoll(name.c_str() + 6) < count) continue;  // "frame_" and its number
            if (unlinkat(parentFd_, name.c_str(), 0) != 0 && errno != ENOENT)
                fail("cannot remove the earlier frame " + tools::pathText(frame), errno);
        }
        tools::removeTemporaryFolder(parentFd_, tempName_.c_str());
        fsync(parentFd_);
    }
    {
        // The temporary name is gone by now, so it is struck off before discard runs, which would
        // otherwise try to remove it.
        tools::CleanupSignalsHeld held;
        tools::leaveTemporary(std::exchange(slot_, -1));
        tempName_.clear();
    }
    discard();
    return earlier_.size();
}

}  // namespace oxr::gaugehost
