#include "preflight_checks.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <regex>

#include "common/message_text.h"
#include "common/output_paths.h"
#include "common/tool_error.h"
#include "decimal_number.h"

namespace gaugehost {

namespace {

constexpr double kClickSlack = 1e-9;  // seconds, as the flight compares times

// What the host names its frames: frame_ and at least four digits, .png.
bool isFrameName(const std::string& name) {
    static const std::regex pattern("frame_[0-9]{4,}\\.png");
    return std::regex_match(name, pattern);
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> checkFramesFolder(const std::string& folder, const std::vector<tools::NamedPath>& named) {
    for (const tools::NamedPath& p : named)
        if (tools::namesSameFile(p.path, folder))
            throw tools::UsageError("--frames " + folder + ": the same file as " + p.option + " " + p.path);
    auto check = [&](const std::string& fault) {
        if (!fault.empty()) throw tools::ToolError("cannot write --frames " + folder + ": " + fault);
    };
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 && errno == ENOENT) {
        // A new folder, made with its parents under the nearest one there is.
        std::string ancestor = folder;
        do {
            ancestor = tools::folderOf(ancestor);
        } while (stat(ancestor.c_str(), &status) != 0 && errno == ENOENT && ancestor != "." && ancestor != "/");
        check(tools::folderFault(ancestor));
        return {};
    }
    check(tools::folderFault(folder));
    for (const tools::NamedPath& p : named)
        if (isFrameName(baseName(p.path)) && tools::namesSameFile(tools::folderOf(p.path), folder))
            throw tools::UsageError(p.option + " " + p.path + ": a name the frames in " + folder + " take");
    std::vector<std::string> earlier;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        throw tools::ToolError("cannot read --frames " + folder + ": " + tools::systemReason(errno));
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat file {};
        if (isFrameName(name) && lstat((folder + "/" + name).c_str(), &file) == 0 && S_ISREG(file.st_mode))
            earlier.push_back(folder + "/" + name);
    }
    closedir(listing);
    return earlier;
}

void checkClicks(const std::vector<CommandClick>& clicks, const FlightProfile& profile, double lastUpdate,
                 const RgbaImage& gauge) {
    for (const CommandClick& c : clicks) {
        const std::string at = "--click at " + numberText(c.time) + " s: ";
        if (c.time < profile.startTime() - kClickSlack)
            throw tools::UsageError(at + "before the flight, which starts at " + numberText(profile.startTime()) +
                                    " s");
        if (c.time > lastUpdate + kClickSlack)
            throw tools::UsageError(at + "after the last update of the flight, at " + numberText(lastUpdate) + " s");
        if (c.x >= gauge.width || c.y >= gauge.height)
            throw tools::UsageError(at + std::to_string(c.x) + "," + std::to_string(c.y) + " is off the " +
                                    std::to_string(gauge.width) + " x " + std::to_string(gauge.height) + " gauge");
    }
}

void checkPictureSize(const char* what, int64_t width, int64_t height) {
    // Each side first, so that the product of two large sides cannot overflow.
    if (width > kMaxPicturePixels || height > kMaxPicturePixels || width * height > kMaxPicturePixels)
        throw tools::ToolError(std::string(what) + " of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels, more than the limit of " + std::to_string(kMaxPicturePixels));
}

}  // namespace gaugehost
