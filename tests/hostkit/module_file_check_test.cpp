// The check of a module's file before dlopen: the built Linux module passes,
// and every way of cutting or bending its header is refused with its reason.
#include "hostkit/module_file_check.h"

#include <elf.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace oxr::hostkit {
namespace {

// Damaged copies of the module are made in memory and given to moduleFileFault, which answers with
// a reason, or with an empty text when it finds no fault. The last test does the same with files
// on disk through checkModuleFile, which puts the path in front of the reason. builtModule reads
// the file anew on each call, so a helper bends a copy of its own and no case can affect another.
// Expected reasons are matched as prefixes, and "passes" is matched as the empty text.
std::vector<uint8_t> builtModule() {
    std::ifstream file(OXR_MODULE_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The module with its ELF header changed by `change`.
std::vector<uint8_t> withHeader(const std::function<void(Elf64_Ehdr&)>& change) {
    std::vector<uint8_t> bytes = builtModule();
    Elf64_Ehdr header;
    // Copied out and back, not cast: a byte vector holds no Elf64_Ehdr object to refer to. The
    // file must have at least the 64 bytes of that header.
    std::memcpy(&header, bytes.data(), sizeof header);
    change(header);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// The module with its first loadable segment changed by `change`.
std::vector<uint8_t> withFirstLoadSegment(const std::function<void(Elf64_Phdr&, uint64_t fileSize)>& change) {
    std::vector<uint8_t> bytes = builtModule();
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    for (uint16_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        // Program header i lies i * 56 bytes after e_phoff: with e_phoff 64, the third is at 64 +
        // 2 * 56 = 176.
        uint8_t* at = bytes.data() + header.e_phoff + i * sizeof segment;
        std::memcpy(&segment, at, sizeof segment);
        // With no PT_LOAD segment at all the bytes come back unbent, and a case expecting a
        // refusal then fails.
        if (segment.p_type != PT_LOAD) continue;
        change(segment, bytes.size());
        std::memcpy(at, &segment, sizeof segment);
        break;
    }
    return bytes;
}

TEST(ModuleFileCheck, PassesTheBuiltModule) { EXPECT_EQ(moduleFileFault(builtModule()), ""); }

TEST(ModuleFileCheck, RefusesCutAndForeignFiles) {
    static_assert(sizeof(void*) == 8, "the cases below bend a 64-bit module");
    const std::vector<uint8_t> whole = builtModule();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string fault;
    };
    // Each case bends one thing, so that its own reason is the one reported. The far-off e_phoff
    // is 2^64 - 9: adding a single 56-byte header wraps round to 47, which a plain comparison of
    // the sum with the file size would accept.
    const Case cases[] = {
        {"empty", {}, "not an ELF file"},
        {"text", std::vector<uint8_t>(200, 'x'), "not an ELF file"},
        {"the header only", {whole.begin(), whole.begin() + 64}, "truncated: 64 bytes, its program headers lie beyond"},
        {"32-bit", withHeader([](Elf64_Ehdr& h) { h.e_ident[EI_CLASS] = ELFCLASS32; }),
         "an ELF file of the other word size"},
        {"big-endian", withHeader([](Elf64_Ehdr& h) { h.e_ident[EI_DATA] = ELFDATA2MSB; }),
         "an ELF file of the other byte order"},
        {"a program", withHeader([](Elf64_Ehdr& h) { h.e_type = ET_EXEC; }), "not a shared object"},
        {"another machine", withHeader([](Elf64_Ehdr& h) { h.e_machine = EM_AARCH64; }),
         "a shared object for another machine"},
        {"no program headers", withHeader([](Elf64_Ehdr& h) { h.e_phnum = 0; }), "no usable program headers"},
        {"program headers far off", withHeader([](Elf64_Ehdr& h) { h.e_phoff = ~uint64_t{0} - 8; }),
         "truncated: " + std::to_string(whole.size()) + " bytes, its program headers lie beyond"},
        {"65535 section headers", withHeader([](Elf64_Ehdr& h) { h.e_shnum = 65535; }),
         "its header names 65535 section headers from byte "},
        {"section headers of another size", withHeader([](Elf64_Ehdr& h) { h.e_shentsize = 40; }),
         "section headers of 40 bytes each, not 64"},
        {"a segment past the end", withFirstLoadSegment([](Elf64_Phdr& s, uint64_t fileSize) {
             // Puts the segment's end 4096 bytes past the file's, whatever its offset: for a
             // 50000-byte file and offset 8192, p_filesz is 45904 and the end is 54096.
             s.p_filesz = fileSize - s.p_offset + 4096;
             // Kept equal to p_filesz, or the segment could also be refused as larger in the file
             // than in memory.
             s.p_memsz = s.p_filesz;
         }),
         "truncated: " + std::to_string(whole.size()) + " bytes, a segment reaches"},
        {"a segment a byte larger in the file than in memory",
         withFirstLoadSegment([](Elf64_Phdr& s, uint64_t) { s.p_memsz = s.p_filesz - 1; }),
         "a segment larger in the file than in memory"},
    };
    for (const Case& c : cases) {
        const std::string fault = moduleFileFault(c.bytes);
        // Only the start is compared, since the rest can hold numbers that change with each build;
        // the full text is printed on failure.
        EXPECT_EQ(fault.substr(0, c.fault.size()), c.fault) << c.name << ": " << fault;
    }
    // Cut anywhere, the module is refused before dlopen could fault on it.
    for (size_t size = 0; size < whole.size(); size += 97) EXPECT_NE(moduleFileFault({whole.data(), size}), "") << size;
}

// What a host is told of a file it cannot load, in a temporary folder of the
// test's own.
TEST(ModuleFileCheck, NamesTheFileAndWhyItCannotBeLoaded) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "hostkit-module-file-check";
    // A run that stopped early leaves its files behind, and then copy_file would throw and mkfifo
    // would fail on the existing names.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "a folder");
    const std::vector<uint8_t> whole = builtModule();
    // The unnamed stream closes at the end of the statement, so all 4000 bytes are in the file
    // before it is checked.
    std::ofstream(folder / "cut.so", std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 4000);
    std::filesystem::copy_file(OXR_MODULE_PATH, folder / "whole.so");
    // resize_file needs a file that exists, so one byte is written first.
    std::ofstream(folder / "big.so").put('x');
    std::filesystem::resize_file(folder / "big.so", kMaxModuleBytes + 1);  // sparse: no disk taken
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string fault;
    };
    const Case cases[] = {
        {"missing.so", "No such file or directory"},
        {"a folder", "Is a directory"},
        {"pipe", "not a regular file"},  // refused without waiting for a writer
        {"big.so", "larger than the limit of 64 MiB"},
        {"cut.so", "truncated: 4000 bytes"},
        {"whole.so", ""},
    };
    for (const Case& c : cases) {
        const std::string path = (folder / c.name).string();
        const std::string said = checkModuleFile(path);
        // An empty prefix matches any text, so the file that must pass is compared whole.
        if (c.fault.empty()) {
            EXPECT_EQ(said, "") << c.name;
        } else {
            const std::string expected = "cannot load module " + path + ": " + c.fault;
            EXPECT_EQ(said.substr(0, expected.size()), expected) << c.name;
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace oxr::hostkit
