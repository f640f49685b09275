/*
 * Gives a test a directory of its own on disk and runs the gaugehost program through the shell,
 * reading back what it printed. The program's two output streams go to hidden files in that
 * directory, which are read and then deleted. The directory and what is left in it go when the
 * ScratchDirectory is destroyed.
 */
#include "test_support.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace oxr::test {

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gaugehost-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string.
    path_ = mkdtemp(pattern.data());
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The overload with an error code is used because a destructor must not throw.
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
    return file(name);
}

std::string ScratchDirectory::listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
        names.push_back(std::filesystem::relative(entry.path(), path_).string());
    // Directory iteration has no fixed order; sorting makes listings comparable.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

CommandResult runGaugehost(const ScratchDirectory& scratch, const std::string& arguments) {
    const std::string out = scratch.path() + "/.out", err = scratch.path() + "/.err";
    // The arguments go in unquoted, so the shell splits them.
    const std::string command = "'" + kGaugehostPath + "' " + arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    CommandResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readText(out);
    result.err = readText(err);
    // Removed so that listing() shows just the program's own files.
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

bool isPureBlack(const gaugehost::Rgba& p) { return p.r == 0 && p.g == 0 && p.b == 0; }

}  // namespace oxr::test
