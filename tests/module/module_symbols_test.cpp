// The built Linux module's dynamic symbols: the two records the host looks
// up and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace oxr::testing {
namespace {

std::set<std::string> definedDynamicSymbols(const std::string& path) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        names.insert(text.substr(text.find_last_of(' ') + 1));
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

TEST(ModuleFile, ExportsExactlyLinkageAndImportTable) {
    EXPECT_EQ(definedDynamicSymbols(OXR_MODULE_PATH), (std::set<std::string>{"ImportTable", "Linkage"}));
}

}  // namespace
}  // namespace oxr::testing
