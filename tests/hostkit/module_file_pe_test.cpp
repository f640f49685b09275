// The check of a module's file before LoadLibraryA, in the Win32 host: the
// built OXR.Frugalyzer.gau passes, and every way of cutting or bending its
// headers is refused with its reason.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "hostkit/module_file_check.h"

namespace oxr::hostkit {
namespace {

std::vector<uint8_t> builtModule() {
    std::ifstream file(OXR_MODULE_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint32_t peAt(const std::vector<uint8_t>& bytes) {
    uint32_t at;
    std::memcpy(&at, bytes.data() + 0x3C, 4);
    return at;
}

// The module with `value` written over the 16-bit field `offset` bytes into
// its PE header ("PE\0\0" at 0).
std::vector<uint8_t> withField(uint32_t offset, uint16_t value) {
    std::vector<uint8_t> bytes = builtModule();
    std::memcpy(bytes.data() + peAt(bytes) + offset, &value, 2);
    return bytes;
}

// The module with its first section's file bytes said to be `rawBytes`
// (SizeOfRawData) from byte `rawAt` (PointerToRawData).
std::vector<uint8_t> withFirstSection(uint32_t rawBytes, uint32_t rawAt) {
    std::vector<uint8_t> bytes = builtModule();
    uint16_t optionalBytes;
    std::memcpy(&optionalBytes, bytes.data() + peAt(bytes) + 20, 2);
    uint8_t* const section = bytes.data() + peAt(bytes) + 24 + optionalBytes;
    std::memcpy(section + 16, &rawBytes, 4);
    std::memcpy(section + 20, &rawAt, 4);
    return bytes;
}

uint32_t firstSectionAt() {
    const std::vector<uint8_t> bytes = builtModule();
    uint16_t optionalBytes;
    std::memcpy(&optionalBytes, bytes.data() + peAt(bytes) + 20, 2);
    uint32_t rawAt;
    std::memcpy(&rawAt, bytes.data() + peAt(bytes) + 24 + optionalBytes + 20, 4);
    return rawAt;
}

TEST(ModuleFileCheck, PassesTheBuiltModule) { EXPECT_EQ(moduleFileFault(builtModule()), ""); }

TEST(ModuleFileCheck, RefusesCutAndForeignFiles) {
    const std::vector<uint8_t> whole = builtModule();
    ASSERT_GT(whole.size(), 1024u);
    const std::string size = std::to_string(whole.size());
    const auto fileBytes = static_cast<uint32_t>(whole.size());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string fault;
    };
    const Case cases[] = {
        {"empty", {}, "not a PE file"},
        {"text", std::vector<uint8_t>(200, 'x'), "not a PE file"},
        {"the MS-DOS header only",
         {whole.begin(), whole.begin() + 64},
         "truncated: 64 bytes, its PE header lies beyond"},
        {"another machine", withField(4, 0x8664), "a DLL for another machine"},
        {"a program", withField(22, 0x0102), "not a DLL"},
        {"64-bit", withField(24, 0x020B), "a PE file of the other word size"},
        {"no sections", withField(6, 0), "no sections"},
        {"section headers far off", withField(6, 0xFFFF),
         "truncated: " + size + " bytes, its section headers lie beyond"},
        {"a section past the end", withFirstSection(fileBytes, firstSectionAt()),
         "truncated: " + size + " bytes, a section reaches"},
        // From the file's first byte, one more than it has: the size and the
        // offset each read from its own field.
        {"a section from byte 0 a byte longer than the file", withFirstSection(fileBytes + 1, 0),
         "truncated: " + size + " bytes, a section reaches to byte " + std::to_string(whole.size() + 1)},
    };
    for (const Case& c : cases) {
        const std::string fault = moduleFileFault(c.bytes);
        EXPECT_EQ(fault.substr(0, c.fault.size()), c.fault) << c.name << ": " << fault;
    }
    // Cut anywhere, the module is refused before the loader could map it.
    for (size_t cut = 0; cut < whole.size(); cut += 97) EXPECT_NE(moduleFileFault({whole.data(), cut}), "") << cut;
}

}  // namespace
}  // namespace oxr::hostkit
