/*
 * Runs a shell command and collects its output lines; a command that cannot start gives a test
 * failure and no lines.
 */
#include "module/command_lines.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace oxr::test {

std::vector<std::string> commandLines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return lines;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        lines.push_back(text);
    }
    // Lines already read are returned even when the exit status fails the test.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return lines;
}

}  // namespace oxr::test
