#include "frames_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "common/message_text.h"
#include "common/output_paths.h"
#include "common/temporary_files.h"
#include "common/tool_error.h"
#include "file_io.h"

namespace oxr::gaugehost {

namespace {

bool sameFolder(int fd, const std::string& path) {
    struct stat opened {
    }, named{};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

std::string frameFileName(int64_t index) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%04lld.png", static_cast<long long>(index));
    return name;
}

FramesOutput::FramesOutput(const std::string& folder, std::vector<std::string> earlierFrames)
    : folder_(folder), earlier_(std::move(earlierFrames)) {
    struct stat status {};
    parentPath_ = folder;
    if (stat(folder.c_str(), &status) != 0) {
        folderIsNew_ = true;
        do {
            parentPath_ = tools::folderOf(parentPath_);
        } while (stat(parentPath_.c_str(), &status) != 0 && parentPath_ != "." && parentPath_ != "/");
    }
    parentFd_ = open(parentPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd_ < 0) fail("cannot write --frames " + tools::pathText(folder), errno);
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
    if (slot_ < 0 || tempFd_ < 0) fail("cannot write --frames " + tools::pathText(folder), slot_ < 0 ? EMFILE : errno);
}

FramesOutput::~FramesOutput() { discard(); }

void FramesOutput::discard() {
    if (tempFd_ >= 0) close(std::exchange(tempFd_, -1));
    if (!tempName_.empty()) {
        tools::CleanupSignalsHeld held;
        tools::removeTemporaryFolder(parentFd_, tempName_.c_str());
        tools::leaveTemporary(std::exchange(slot_, -1));
        tempName_.clear();
    }
    if (parentFd_ >= 0) close(std::exchange(parentFd_, -1));
}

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
    if (fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        throw failed(error);
    }
    if (close(fd) != 0 && errno != EINTR) throw failed(errno);
}

size_t FramesOutput::commit(int64_t count) {
    const std::string what = "cannot write --frames " + tools::pathText(folder_);
    if (!sameFolder(parentFd_, parentPath_)) {
        discard();
        throw tools::ToolError(what + ": " + tools::pathText(parentPath_) + " was moved or removed during the flight");
    }
    if (folderIsNew_) {
        // The whole folder renamed into place, under parents made now.
        const std::string above = tools::folderOf(folder_);
        if (above != parentPath_) makeDirectories(above);
        const std::string target = parentPath_ == above ? folder_.substr(folder_.find_last_of('/') + 1) : folder_;
        const int targetFolder = parentPath_ == above ? parentFd_ : AT_FDCWD;
        if (renameat(parentFd_, tempName_.c_str(), targetFolder, target.c_str()) != 0) fail(what, errno);
    } else {
        for (const std::string& frame : earlier_)
            if (unlink(frame.c_str()) != 0 && errno != ENOENT)
                fail("cannot remove the earlier frame " + tools::pathText(frame), errno);
        for (int64_t i = 0; i < count; ++i) {
            const std::string name = frameFileName(i);
            if (renameat(tempFd_, name.c_str(), parentFd_, name.c_str()) != 0) fail(what, errno);
        }
        unlinkat(parentFd_, tempName_.c_str(), AT_REMOVEDIR);
    }
    {
        tools::CleanupSignalsHeld held;
        tools::leaveTemporary(std::exchange(slot_, -1));
        tempName_.clear();
    }
    fsync(parentFd_);
    discard();
    return earlier_.size();
}

}  // namespace oxr::gaugehost
