/*
 * Refuses a run by throwing before it has changed anything on disk. Clashes within the command
 * line become UsageError, while obstacles in the file system or a picture over the limit become
 * ToolError. The folder check only looks: it creates no folder and deletes no frame, but hands the
 * earlier frames back to its caller. Its order matters, since clashes of names are settled before
 * the listing, and clashes of identity can only be tested once the listing has gathered the
 * frames.
 */
#include "preflight_checks.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "common/message_text.h"
#include "common/output_paths.h"
#include "common/tool_error.h"
#include "decimal_number.h"

namespace oxr::gaugehost {

namespace {

constexpr double kClickSlack = 1e-9;  // seconds, as the flight compares times

// What the host names its frames: frame_, four digits, .png.
bool isFrameName(const std::string& name) {
    constexpr std::string_view kStart = "frame_", kEnd = ".png";
    // The length test comes first, so the suffix's start, size - 4, cannot wrap below zero on a
    // short name. frame_0042.png has the required 14 characters; frame_42.png has 12 and is no
    // frame.
    if (name.size() != kStart.size() + 4 + kEnd.size() || name.rfind(kStart, 0) != 0 ||
        name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
        return false;
    for (size_t i = kStart.size(); i < kStart.size() + 4; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// What a frame's name stands for when it is no regular file.
const char* kindOf(mode_t mode) {
    // Links show up here only because the caller's mode comes from lstat; stat would report the
    // link's target instead.
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

}  // namespace

std::vector<std::string> checkFramesFolder(const std::string& folder, const std::vector<tools::NamedPath>& named) {
    for (const tools::NamedPath& p : named)
        if (tools::namesSameFile(p.path, folder))
            throw tools::UsageError("--frames " + tools::pathText(folder) + ": the same file as " + p.option + " " +
                                    tools::pathText(p.path));
    // Turns a fault text into the exception; an empty text means there is no fault.
    auto check = [&](const std::string& fault) {
        if (!fault.empty()) throw tools::ToolError("cannot write --frames " + tools::pathText(folder) + ": " + fault);
    };
    struct stat status {};
    // Only ENOENT means a folder yet to be made. Any other failure of stat falls through to
    // folderFault below, which judges the path itself.
    if (stat(folder.c_str(), &status) != 0 && errno == ENOENT) {
        // A new folder, made with its parents under the nearest one there is.
        std::string ancestor = folder;
        // Climbs one level at a time: for out/a/b where only out exists it tries out/a, then stops
        // at out. The tests for "." and "/" end the climb where there is no higher parent to try.
        do {
            ancestor = tools::folderOf(ancestor);
        } while (stat(ancestor.c_str(), &status) != 0 && errno == ENOENT && ancestor != "." && ancestor != "/");
        check(tools::folderFault(ancestor));
        return {};
    }
    check(tools::folderFault(folder));
    // Compares names, so it also catches an output that does not exist yet and has no inode to
    // compare.
    for (const tools::NamedPath& p : named)
        if (isFrameName(tools::baseName(p.path)) && tools::namesSameFile(tools::folderOf(p.path), folder))
            throw tools::UsageError(p.option + " " + tools::pathText(p.path) + ": a name the frames in " +
                                    tools::pathText(folder) + " take");
    // Earlier frames are regular files only; and no file the command line
    // names, by whatever path, is one of them.
    std::vector<std::string> earlier;
    // Runs parallel to `earlier`: entry i of both describes the same file, so the two must grow
    // together.
    std::vector<struct stat> earlierFiles;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        throw tools::ToolError("cannot read --frames " + tools::pathText(folder) + ": " + tools::systemReason(errno));
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (!isFrameName(name)) continue;
        const std::string path = folder + "/" + name;
        struct stat file {};
        // lstat, so that a link is seen as a link and refused rather than followed. An entry that
        // can no longer be examined, such as one removed since the listing, is skipped.
        if (lstat(path.c_str(), &file) != 0) continue;
        if (!S_ISREG(file.st_mode)) {
            // A raw DIR* is not released when an exception leaves the function, so it is closed by
            // hand here as well as after the loop.
            closedir(listing);
            throw tools::ToolError("cannot write --frames " + tools::pathText(folder) + ": " + tools::pathText(path) +
                                   " is " + kindOf(file.st_mode) + ", not a frame of an earlier run");
        }
        earlier.push_back(path);
        earlierFiles.push_back(file);
    }
    closedir(listing);
    for (const tools::NamedPath& p : named) {
        // stat follows links here, unlike the lstat above, so a named symbolic link that leads to
        // an earlier frame is caught, and so is a hard link. A path that cannot be examined, such
        // as an output not yet written, is passed over.
        struct stat file {};
        if (stat(p.path.c_str(), &file) != 0) continue;
        for (size_t i = 0; i < earlier.size(); ++i)
            if (file.st_dev == earlierFiles[i].st_dev && file.st_ino == earlierFiles[i].st_ino)
                throw tools::UsageError(p.option + " " + tools::pathText(p.path) + ": the file " +
                                        tools::pathText(earlier[i]) + ", which the frames in " +
                                        tools::pathText(folder) + " replace");
    }
    return earlier;
}

void checkClicks(const std::vector<CommandClick>& clicks, const FlightProfile& profile, double lastUpdate,
                 const RgbaImage& gauge) {
    for (const CommandClick& c : clicks) {
        const std::string at = "--click at " + exactNumberText(c.time) + " s: ";
        // The slack forgives rounding in the time: a click 1e-10 s early passes, one 1e-6 s early
        // is refused. The same holds at the end of the flight.
        if (c.time < profile.startTime() - kClickSlack)
            throw tools::UsageError(at + "before the flight, which starts at " + numberText(profile.startTime()) +
                                    " s");
        if (c.time > lastUpdate + kClickSlack)
            throw tools::UsageError(at + "after the last update of the flight, at " + exactNumberText(lastUpdate) +
                                    " s");
        // Pixels count from 0, so on a gauge 200 wide column 199 is the last that passes.
        if (c.x >= gauge.width || c.y >= gauge.height)
            throw tools::UsageError(at + std::to_string(c.x) + "," + std::to_string(c.y) + " is off the " +
                                    std::to_string(gauge.width) + " x " + std::to_string(gauge.height) + " gauge");
    }
}

// The limit itself is allowed: 8192 x 4096 is exactly 2^25 pixels and passes, 8192 x 4097 throws.
void checkPictureSize(const char* what, int64_t width, int64_t height) {
    // Each side first, so that the product of two large sides cannot overflow.
    if (width > kMaxPicturePixels || height > kMaxPicturePixels || width * height > kMaxPicturePixels)
        throw tools::ToolError(std::string(what) + " of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels, more than the limit of " + std::to_string(kMaxPicturePixels));
}

}  // namespace oxr::gaugehost
