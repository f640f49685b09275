// The check of a module's file before dlopen: the built module passes, and
// every way of cutting or bending its header is refused with its reason.
#include "module_file_check.h"

#include <elf.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "host_error.h"
#include "test_support.h"

namespace gaugehost {
namespace {

// Reads the file anew on each call, so every case bends its own copy and none sees another's
// changes.
std::vector<uint8_t> builtModule() {
    const std::string text = testing::readText(testing::kModulePath);
    return {text.begin(), text.end()};
}

// The module with its ELF header changed by `change`.
std::vector<uint8_t> withHeader(const std::function<void(Elf64_Ehdr&)>& change) {
    std::vector<uint8_t> bytes = builtModule();
    Elf64_Ehdr header;
    // Copied out and back, since the byte vector holds no Elf64_Ehdr object to refer to. The
    // module must be at least as long as that header.
    std::memcpy(&header, bytes.data(), sizeof header);
    change(header);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// The module with its first loadable segment reaching `extra` bytes past the file's end.
std::vector<uint8_t> withLongSegment() {
    std::vector<uint8_t> bytes = builtModule();
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // The program headers form a table of e_phnum entries starting at e_phoff. Only the first
    // PT_LOAD entry is changed; the others stay as built.
    for (uint16_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        uint8_t* at = bytes.data() + header.e_phoff + i * sizeof segment;
        std::memcpy(&segment, at, sizeof segment);
        if (segment.p_type != PT_LOAD) continue;
        // Offset plus file size now comes to the file's size plus 4096: with 20000 bytes and an
        // offset of 0 the segment would end at 24096.
        segment.p_filesz = bytes.size() - segment.p_offset + 4096;
        // ELF does not let a loadable segment's file size exceed its memory size, so both are
        // raised together and the reach past the end stays the only change.
        segment.p_memsz = segment.p_filesz;
        std::memcpy(at, &segment, sizeof segment);
        break;
    }
    return bytes;
}

// An empty text means no fault. Without this case a check that refused everything would pass the
// tests below.
TEST(ModuleFileCheck, PassesTheBuiltModule) { EXPECT_EQ(moduleFileFault(builtModule()), ""); }

TEST(ModuleFileCheck, RefusesCutAndForeignFiles) {
    static_assert(sizeof(void*) == 8, "the cases below bend a 64-bit module");
    // Its length also goes into the expected messages, which therefore fit whatever size the build
    // produces.
    const std::vector<uint8_t> whole = builtModule();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string fault;
    };
    // Most cases change one header field and leave the rest valid, so the reason given can be tied
    // to that field. The offset ~0 - 8 lies so near the top of 64 bits that adding the table's
    // size wraps round to a small number; a bounds check that simply added the two would let it
    // through. The case for another machine needs a module not built for AArch64.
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
        {"a segment past the end", withLongSegment(),
         "truncated: " + std::to_string(whole.size()) + " bytes, a segment reaches"},
    };
    for (const Case& c : cases) {
        const std::string fault = moduleFileFault(c.bytes);
        // Only the start is compared, because some messages go on with offsets that depend on the
        // build. A fault shorter than expected, or an empty one, still fails.
        EXPECT_EQ(fault.substr(0, c.fault.size()), c.fault) << c.name << ": " << fault;
    }
    // Cut anywhere, the module is refused before dlopen could fault on it.
    for (size_t size = 0; size < whole.size(); size += 97) EXPECT_NE(moduleFileFault({whole.data(), size}), "") << size;
}

TEST(ModuleFileCheck, NamesTheFile) {
    try {
        // Goes through the path instead of bytes in memory, so the message must carry the file's
        // name and the system's reason.
        checkModuleFile("/no/such/module.so");
        FAIL();
    } catch (const HostError& e) {
        EXPECT_STREQ(e.what(), "cannot load module /no/such/module.so: No such file or directory");
    }
}

}  // namespace
}  // namespace gaugehost
