/*
 * Decides whether a file's bytes describe a shared object that this process could map, and gives a
 * one-line reason when they do not. checkModuleFile reads the file and hands its bytes to
 * moduleFileFault, which goes from the ELF header to the program headers and then the section
 * headers, each step relying on the ones before it. The first fault found comes back as text and
 * is thrown as a HostError; empty text means none was found.
 */
#include "module_file_check.h"

#include <elf.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "file_io.h"
#include "host_error.h"
#include "message_text.h"

namespace gaugehost {

namespace {

// The ELF flavour of this process: what dlopen here can load.
#if defined(__LP64__)
using ElfHeader = Elf64_Ehdr;
using ProgramHeader = Elf64_Phdr;
using SectionHeader = Elf64_Shdr;
constexpr unsigned char kElfClass = ELFCLASS64;
#else
using ElfHeader = Elf32_Ehdr;
using ProgramHeader = Elf32_Phdr;
using SectionHeader = Elf32_Shdr;
constexpr unsigned char kElfClass = ELFCLASS32;
#endif
#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
#error "the machine this host loads modules for"
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

// Whether [offset, offset + count * size) lies inside a file of `fileSize` bytes.
bool inside(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize) {
    // Taken out first so that the arithmetic below is defined: past this line offset is at most
    // fileSize and size is not zero. A count of zero passes at any offset.
    if (offset > fileSize || size == 0) return count == 0 || offset <= fileSize;
    // Divides rather than multiplies, so a huge count cannot overflow. With 100 bytes, offset 40
    // and size 20, three entries fit and a count of 4 is refused.
    return count <= (fileSize - offset) / size;
}

}  // namespace

std::string moduleFileFault(std::span<const uint8_t> bytes) {
    if (bytes.size() < sizeof(ElfHeader) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return "not an ELF file";
    ElfHeader header;
    // Copied out because the span promises no alignment for the header's fields.
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.e_ident[EI_CLASS] != kElfClass) return "an ELF file of the other word size";
    if (header.e_ident[EI_DATA] != kByteOrder) return "an ELF file of the other byte order";
    if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
        return "an ELF file of unknown version";
    if (header.e_type != ET_DYN) return "not a shared object";
    if (header.e_machine != kMachine) return "a shared object for another machine";
    if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0) return "no usable program headers";
    const uint64_t size = bytes.size();
    // Must come before the loop, which copies each program header without a bounds check of its
    // own.
    if (!inside(header.e_phoff, header.e_phnum, sizeof(ProgramHeader), size))
        return "truncated: " + std::to_string(size) + " bytes, its program headers lie beyond";
    bool loadable = false;
    for (uint16_t i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof(ProgramHeader), sizeof segment);
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC && segment.p_type != PT_INTERP &&
            segment.p_type != PT_NOTE && segment.p_type != PT_GNU_RELRO)
            continue;
        // For 4096 bytes, an offset of 4000 and a p_filesz of 200, (4096 - 4000) / 200 is 0, less
        // than the count of 1, so the segment is refused as reaching to byte 4200.
        if (!inside(segment.p_offset, 1, segment.p_filesz, size))
            return "truncated: " + std::to_string(size) + " bytes, a segment reaches to byte " +
                   std::to_string(uint64_t{segment.p_offset} + segment.p_filesz);
        if (segment.p_type == PT_LOAD) {
            if (segment.p_filesz > segment.p_memsz) return "a segment larger in the file than in memory";
            loadable = true;
        }
    }
    if (!loadable) return "no loadable segment";
    // Every segment is there: section headers that are not tell of a bent
    // header rather than a file cut short.
    if (header.e_shnum != 0 && header.e_shentsize != sizeof(SectionHeader))
        return "section headers of " + std::to_string(header.e_shentsize) + " bytes each, not " +
               std::to_string(sizeof(SectionHeader));
    // A file with no section headers at all (e_shnum 0) passes both of these checks.
    if (header.e_shnum != 0 && !inside(header.e_shoff, header.e_shnum, sizeof(SectionHeader), size))
        return "its header names " + std::to_string(header.e_shnum) + " section headers from byte " +
               std::to_string(header.e_shoff) + ", past its end at byte " + std::to_string(size);
    return "";
}

void checkModuleFile(const std::string& path) {
    // The plain reason for a file that is missing or unreadable.
    if (access(path.c_str(), R_OK) != 0)
        throw HostError("cannot load module " + path + ": " + tools::systemReason(errno));
    const std::vector<uint8_t> bytes = readWholeFile(path, "module", kMaxModuleBytes);
    const std::string fault = moduleFileFault(bytes);
    if (!fault.empty()) throw HostError("cannot load module " + path + ": " + fault);
}

}  // namespace gaugehost
