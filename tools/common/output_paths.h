// The files a command line names, checked before a tool writes anything, so
// that a run that cannot write all its outputs writes none.
#pragma once

#include <string>
#include <vector>

namespace oxr::tools {

struct NamedPath {
    std::string option;  // "--log", or a word such as "the output" for a bare argument
    std::string path;
};

// Throws UsageError when an output has an empty name, a name ending in "/",
// is a folder or a socket, is the file that standard output or standard
// error is (a terminal or other character device excepted), or is the same
// file as an input or as another output (by device and inode for an
// existing file, through links; by folder and name for a new one); devices
// and FIFOs may be named more than once. Throws ToolError when an output's
// folder is missing or cannot be written.
void checkOutputs(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs);

// "standard output" or "standard error" when `path` names the file that
// stream is (a character device excepted, as above), else null.
const char* standardStreamNamedBy(const std::string& path);

// Whether two paths name the same file: the same existing file, or the same
// new name in the same folder.
bool namesSameFile(const std::string& a, const std::string& b);

// Why files cannot be made in `folder` ("no folder F", "F is not a folder",
// "cannot write in F: reason"), or empty when they can.
std::string folderFault(const std::string& folder);

// The folder part of a path, "." when there is none.
std::string folderOf(const std::string& path);

// The last name of a path, all of it when it has no "/".
std::string baseName(const std::string& path);

}  // namespace oxr::tools
