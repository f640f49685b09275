/*
 * Decides whether a file can be handed to the platform's loader as a module, and says why not in
 * words. checkModuleFile takes the path: it rules out what is not a regular file of acceptable
 * size, reads the whole file into memory and passes the bytes to moduleFileFault. That function
 * exists once for PE and once for ELF, chosen at compile time, and walks the headers from the
 * front, checking each range with inside before reading from it. An empty string means that no
 * fault was found.
 */
#include "hostkit/module_file_check.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#if !defined(_WIN32)
#include <elf.h>
#endif

namespace oxr::hostkit {

namespace {

// Whether [offset, offset + count * size) lies inside a file of `fileSize` bytes.
bool inside(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize) {
    // Settles the cases in which the next line would wrap around or divide by zero. An empty range
    // passes wherever it starts; records of size zero need only a start within the file.
    if (offset > fileSize || size == 0) return count == 0 || offset <= fileSize;
    // Dividing avoids count * size, which could overflow. With a file of 100 bytes, offset 60 and
    // size 40, the quotient is 1: one record fits, two do not.
    return count <= (fileSize - offset) / size;
}

std::string truncated(uint64_t size, const std::string& what) {
    return "truncated: " + std::to_string(size) + " bytes, " + what;
}

}  // namespace

#if defined(_WIN32)

namespace {

// The PE fields read here, at their offsets in the file's records.
constexpr uint32_t kNewHeaderOffsetAt = 0x3C;  // in the MS-DOS header
// 4 signature bytes and 20 of COFF header; the optional header follows directly.
constexpr uint32_t kFileHeaderBytes = 24;      // "PE\0\0" and the COFF file header
constexpr uint32_t kSectionHeaderBytes = 40;
constexpr uint16_t kCharacteristicDll = 0x2000;
#if defined(__i386__)
constexpr uint16_t kMachine = 0x014C;        // IMAGE_FILE_MACHINE_I386
constexpr uint16_t kOptionalMagic = 0x010B;  // PE32
#elif defined(__x86_64__)
constexpr uint16_t kMachine = 0x8664;        // IMAGE_FILE_MACHINE_AMD64
constexpr uint16_t kOptionalMagic = 0x020B;  // PE32+
#else
#error "the machine this host loads modules for"
#endif

// Builds the value from single bytes, low byte first, so the position needs no alignment. The
// caller must have checked that both bytes exist.
uint16_t u16(std::span<const uint8_t> bytes, uint64_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
uint32_t u32(std::span<const uint8_t> bytes, uint64_t at) {
    return uint32_t{u16(bytes, at)} | uint32_t{u16(bytes, at + 2)} << 16;
}

}  // namespace

// Fields are read only after the range holding them has been checked, so the order of the tests
// matters.
std::string moduleFileFault(std::span<const uint8_t> bytes) {
    const uint64_t size = bytes.size();
    // 64 bytes also cover the four-byte read at 0x3C, which ends at byte 64.
    if (size < 64 || bytes[0] != 'M' || bytes[1] != 'Z') return "not a PE file";
    // Kept in 64 bits, so that adding header sizes to a large 32-bit offset cannot wrap.
    const uint64_t pe = u32(bytes, kNewHeaderOffsetAt);
    // Covers the fixed reads below: the last, two bytes at pe + 22, ends exactly at byte 24 of
    // this range.
    if (!inside(pe, 1, kFileHeaderBytes, size)) return truncated(size, "its PE header lies beyond");
    if (std::memcmp(bytes.data() + pe, "PE\0\0", 4) != 0) return "not a PE file";
    if (u16(bytes, pe + 4) != kMachine) return "a DLL for another machine";
    const uint16_t sections = u16(bytes, pe + 6);
    const uint16_t optionalBytes = u16(bytes, pe + 20);
    if ((u16(bytes, pe + 22) & kCharacteristicDll) == 0) return "not a DLL";
    const uint64_t optional = pe + kFileHeaderBytes;
    // The first two bytes of the optional header are its magic number, read next, so a shorter
    // header is refused here.
    if (optionalBytes < 2 || !inside(optional, 1, optionalBytes, size))
        return truncated(size, "its optional header lies beyond");
    if (u16(bytes, optional) != kOptionalMagic) return "a PE file of the other word size";
    // The optional header's length comes from the file, not from a constant: with pe at 128 and
    // 240 optional bytes, the table starts at 128 + 24 + 240 = 392.
    const uint64_t table = optional + optionalBytes;
    if (sections == 0) return "no sections";
    if (!inside(table, sections, kSectionHeaderBytes, size)) return truncated(size, "its section headers lie beyond");
    for (uint16_t i = 0; i < sections; ++i) {
        const uint64_t header = table + uint64_t{i} * kSectionHeaderBytes;
        const uint64_t rawBytes = u32(bytes, header + 16), rawAt = u32(bytes, header + 20);
        // A section without bytes in the file, such as uninitialised data, has no meaningful file
        // position and is passed over.
        if (rawBytes != 0 && !inside(rawAt, 1, rawBytes, size))
            return truncated(size, "a section reaches to byte " + std::to_string(rawAt + rawBytes));
    }
    return "";
}

#else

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

}  // namespace

std::string moduleFileFault(std::span<const uint8_t> bytes) {
    // The size is tested first, so that neither the comparison nor the copy below reads past a
    // short file.
    if (bytes.size() < sizeof(ElfHeader) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return "not an ELF file";
    ElfHeader header;
    // Copied out rather than cast, because the bytes need not be aligned for the header type.
    std::memcpy(&header, bytes.data(), sizeof header);
    // Word size and byte order come before the wider fields: those have the expected place and
    // meaning only if both match this process.
    if (header.e_ident[EI_CLASS] != kElfClass) return "an ELF file of the other word size";
    if (header.e_ident[EI_DATA] != kByteOrder) return "an ELF file of the other byte order";
    if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
        return "an ELF file of unknown version";
    if (header.e_type != ET_DYN) return "not a shared object";
    if (header.e_machine != kMachine) return "a shared object for another machine";
    // The loop below steps by sizeof(ProgramHeader), so the file's own entry size has to agree
    // with it.
    if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0) return "no usable program headers";
    const uint64_t size = bytes.size();
    if (!inside(header.e_phoff, header.e_phnum, sizeof(ProgramHeader), size))
        return truncated(size, "its program headers lie beyond");
    bool loadable = false;
    for (uint16_t i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof(ProgramHeader), sizeof segment);
        // Only these kinds have their file range checked; a segment of another type cannot cause a
        // refusal.
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC && segment.p_type != PT_INTERP &&
            segment.p_type != PT_NOTE && segment.p_type != PT_GNU_RELRO)
            continue;
        // A segment with no file bytes must still start no later than the end of the file.
        if (!inside(segment.p_offset, 1, segment.p_filesz, size))
            return truncated(
                size, "a segment reaches to byte " + std::to_string(uint64_t{segment.p_offset} + segment.p_filesz));
        if (segment.p_type == PT_LOAD) {
            // The opposite is normal: memory beyond the file's bytes is zero-filled, as for
            // uninitialised data.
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
    // A count of zero skips both section tests, so a file without section headers is accepted.
    if (header.e_shnum != 0 && !inside(header.e_shoff, header.e_shnum, sizeof(SectionHeader), size))
        return "its header names " + std::to_string(header.e_shnum) + " section headers from byte " +
               std::to_string(header.e_shoff) + ", past its end at byte " + std::to_string(size);
    return "";
}

#endif

// Returns an empty string for an acceptable file, otherwise one message that names the path and
// the reason.
std::string checkModuleFile(const std::string& path) {
    const std::string refused = "cannot load module " + path + ": ";
    // Only a regular file is opened: a folder, FIFO or device is refused
    // without waiting on it.
    std::error_code error;
    // Follows symbolic links, so a link to a regular file is judged by its target.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return refused + error.message();
    if (std::filesystem::is_directory(status))
        return refused + std::make_error_code(std::errc::is_a_directory).message();
    if (!std::filesystem::is_regular_file(status)) return refused + "not a regular file";
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return refused + error.message();
    // Tested before the buffer is allocated, which bounds the memory used. The shift by 20 turns
    // bytes into MiB.
    if (size > kMaxModuleBytes)
        return refused + "larger than the limit of " + std::to_string(kMaxModuleBytes >> 20) + " MiB";
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that has shrunk since its size was taken gives a short read and is refused here. An
    // empty file reads successfully and is then refused by moduleFileFault.
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return refused + "cannot read it";
    const std::string fault = moduleFileFault(bytes);
    return fault.empty() ? fault : refused + fault;
}

}  // namespace oxr::hostkit
