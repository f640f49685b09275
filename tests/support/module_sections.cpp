#include "support/module_sections.h"

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace oxr::test {

#if defined(_WIN32)

// The handle of a loaded library is the address of its image; its section
// table follows the optional header.
bool liesInWritableData(void* handle, const void* address) {
    const auto* image = static_cast<const unsigned char*>(handle);
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, image, sizeof dos);
    IMAGE_NT_HEADERS nt;
    std::memcpy(&nt, image + dos.e_lfanew, sizeof nt);
    const unsigned char* sections =
        image + dos.e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    const auto rva = static_cast<uintptr_t>(static_cast<const unsigned char*>(address) - image);
    for (unsigned i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, sections + i * sizeof section, sizeof section);
        if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.Misc.VirtualSize) {
            return (section.Characteristics & IMAGE_SCN_MEM_WRITE) != 0;
        }
    }
    return false;
}

#else

namespace {

struct Search {
    uintptr_t base;  // load address of the module searched for
    uintptr_t address;
    bool found = false;
    bool writable = false;
};

int visitObject(dl_phdr_info* info, size_t, void* data) {
    auto& search = *static_cast<Search*>(data);
    if (info->dlpi_addr != search.base) return 0;
    bool inRelro = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const uintptr_t start = search.base + segment.p_vaddr;
        const bool holds = search.address >= start && search.address < start + segment.p_memsz;
        if (holds && segment.p_type == PT_LOAD) {
            search.found = true;
            search.writable = (segment.p_flags & PF_W) != 0;
        } else if (holds && segment.p_type == PT_GNU_RELRO) {
            inRelro = true;
        }
    }
    if (inRelro) search.writable = false;
    return 1;
}

}  // namespace

// Writable data of a shared object: its loadable segments that carry the
// write flag, less the range that the loader makes read-only once it has
// relocated it (RELRO), which lies inside such a segment.
bool liesInWritableData(void* handle, const void* address) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return false;
    Search search{map->l_addr, reinterpret_cast<uintptr_t>(address)};
    dl_iterate_phdr(visitObject, &search);
    return search.found && search.writable;
}

#endif

}  // namespace oxr::test
