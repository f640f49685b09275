/*
 * Checks the paths of a command line before anything is written. Paths are compared by what they
 * stand for, not by spelling: each is turned into an identity that follows links, and checkOutputs
 * holds every output against the inputs and the outputs before it. The checks only query the file
 * system and create nothing, so their answers hold for the moment they are made. The first fault
 * found is thrown.
 */
#include "output_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "message_text.h"
#include "tool_error.h"

namespace oxr::tools {

namespace {

// What a path stands for: an existing file by device and inode, a new one by
// its folder's and its own name.
struct FileIdentity {
    // For a new file, device and inode are its folder's, and `newName` tells it from the folder
    // itself and from other new files there.
    dev_t device = 0;
    ino_t inode = 0;
    std::string newName;   // empty for an existing file
    bool special = false;  // a device or FIFO, written in place
    friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
        return a.device == b.device && a.inode == b.inode && a.newName == b.newName;
    }
};

// Nothing is returned when neither the path nor its folder can be reached. "a.csv" and "./a.csv",
// both new, share the folder "." and the name, so they are equal.
std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0)
        return FileIdentity{status.st_dev, status.st_ino, "", !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)};
    struct stat folder {};
    if (stat(folderOf(path).c_str(), &folder) != 0) return std::nullopt;
    return FileIdentity{folder.st_dev, folder.st_ino, baseName(path), false};
}

std::string named(const NamedPath& p) { return p.option + " " + pathText(p.path); }

// The standard stream an output would write over, or null: a regular file or
// a pipe that is stdout or stderr too would get the tool's lines mixed into
// it. A terminal or a device such as a null device takes both.
const char* standardStreamOf(const struct stat& output) {
    if (S_ISCHR(output.st_mode)) return nullptr;
    // A closed stream fails fstat and is passed over. When both streams are the same file,
    // standard output is the one named.
    for (const auto& [fd, name] : {std::pair{1, "standard output"}, std::pair{2, "standard error"}}) {
        struct stat stream {};
        if (fstat(fd, &stream) == 0 && stream.st_dev == output.st_dev && stream.st_ino == output.st_ino) return name;
    }
    return nullptr;
}

}  // namespace

const char* standardStreamNamedBy(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? standardStreamOf(status) : nullptr;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // "a/b/c" gives "a/b". For "/x" the part before the slash is empty, so the root has to be
    // spelled out.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool namesSameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = identityOf(a), second = identityOf(b);
    // Two paths that both lack an identity do not count as the same file.
    return first && second && *first == *second;
}

std::string folderFault(const std::string& folder) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        return errno == ENOENT ? "no folder " + pathText(folder)
                               : "cannot reach " + pathText(folder) + ": " + systemReason(errno);
    if (!S_ISDIR(status.st_mode)) return pathText(folder) + " is not a folder";
    // Making an entry in a folder takes both write and search permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write in " + pathText(folder) + ": " + systemReason(errno);
    return "";
}

void checkOutputs(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs) {
    std::vector<std::pair<const NamedPath*, FileIdentity>> seen;
    // Inputs go in first and are not compared with each other, so one file may be read under two
    // options. An input without an identity is passed over here, not reported.
    for (const NamedPath& input : inputs)
        if (const auto identity = identityOf(input.path)) seen.emplace_back(&input, *identity);
    for (const NamedPath& output : outputs) {
        if (output.path.empty()) throw UsageError(output.option + ": an empty file name");
        // Refused before any identity is taken, as baseName of "out/" is empty and an empty
        // `newName` stands for an existing file.
        if (output.path.back() == '/')
            throw UsageError(named(output) + ": a folder's name (it ends in /), not a file's");
        struct stat status {};
        const bool exists = stat(output.path.c_str(), &status) == 0;
        // ENOENT only means a file yet to be made; any other reason, such as a folder that may not
        // be searched, ends the check. errno is read right after the stat that set it.
        if (!exists && errno != ENOENT) throw ToolError("cannot write " + named(output) + ": " + systemReason(errno));
        if (exists && S_ISDIR(status.st_mode)) throw UsageError(named(output) + ": it is a folder");
        if (exists && S_ISSOCK(status.st_mode)) throw UsageError(named(output) + ": it is a socket");
        if (const char* stream = exists ? standardStreamOf(status) : nullptr)
            throw UsageError(named(output) + ": the same file as " + stream);
        // Devices and FIFOs are written in place, so their folder need not be writable.
        if (!exists || S_ISREG(status.st_mode)) {
            const std::string fault = folderFault(folderOf(output.path));
            if (!fault.empty()) throw ToolError("cannot write " + named(output) + ": " + fault);
        }
        const std::optional<FileIdentity> identity = identityOf(output.path);
        if (!identity) continue;
        for (size_t i = 0; i < seen.size(); ++i) {
            // An equal identity means the same device and inode, so testing this output's
            // `special` covers the earlier path too.
            if (!(seen[i].second == *identity) || identity->special) continue;
            throw UsageError(named(output) + ": the same file as " + named(*seen[i].first));
        }
        // Added only after the comparison, so that an output is not matched with itself but later
        // ones are matched with it.
        seen.emplace_back(&output, *identity);
    }
}

}  // namespace oxr::tools
