// The built Linux module's dynamic symbols: the two records the host looks
// up and nothing else; and no start-up or shut-down code of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "module/command_lines.h"

namespace oxr::test {
namespace {

// The last word of every line that command prints.
std::set<std::string> lastWords(const std::string& command) {
    std::set<std::string> words;
    for (const std::string& line : commandLines(command)) words.insert(line.substr(line.find_last_of(' ') + 1));
    return words;
}

std::set<std::string> definedDynamicSymbols(const std::string& path) {
    return lastWords("nm -D --defined-only '" + path + "'");
}

TEST(ModuleFile, ExportsExactlyLinkageAndImportTable) {
    EXPECT_EQ(definedDynamicSymbols(OXR_MODULE_PATH), (std::set<std::string>{"ImportTable", "Linkage"}));
}

#if OXR_FREESTANDING_MODULE
// Static constructors and destructors would run from these: the dynamic
// section's start-up and shut-down entries and the sections they point into.
// (A sanitizer build links the sanitizer's run-time, which has its own.)
TEST(ModuleFile, HasNoStartUpOrShutDownCode) {
    const std::string path = OXR_MODULE_PATH;
    const std::set<std::string> tags =
        lastWords("readelf -d -W '" + path + "' | sed -n 's/^ *0x[0-9a-f]* (\\([A-Z_]*\\)).*/ \\1/p'");
    EXPECT_TRUE(tags.count("NEEDED") == 0 && tags.count("SONAME") == 1) << "readelf -d did not read the module";
    for (const char* tag : {"INIT", "FINI", "INIT_ARRAY", "FINI_ARRAY", "PREINIT_ARRAY"}) {
        EXPECT_EQ(tags.count(tag), 0u) << "dynamic entry " << tag;
    }
    const std::set<std::string> sections =
        lastWords("readelf -S -W '" + path + "' | sed -n 's/^ *\\[ *[0-9]*\\] \\([^ ]*\\).*/ \\1/p'");
    EXPECT_EQ(sections.count(".text"), 1u) << "readelf -S did not read the module";
    for (const char* section : {".init", ".fini", ".init_array", ".fini_array", ".preinit_array", ".ctors", ".dtors"}) {
        EXPECT_EQ(sections.count(section), 0u) << "section " << section;
    }
}
#endif

}  // namespace
}  // namespace oxr::test
