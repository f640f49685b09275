// The lines a shell command prints, for the tests that read the built module
// with the binary tools (nm).
#pragma once

#include <string>
#include <vector>

namespace oxr::test {

// Every line of the command's standard output, without its line end and
// trailing blanks; a test failure when the command does not succeed.
std::vector<std::string> commandLines(const std::string& command);

}  // namespace oxr::test
