/*
 * Finds the executable's GNU build id in its own loaded memory, without opening the file. The
 * loader's list of program headers leads to the note segments, and each is walked note by note
 * until an id turns up.
 */
#include "engine/platform/ProgramBuild.h"

#include <cstdint>
#include <cstring>

#include <elf.h>
#include <link.h>

namespace Engine {

namespace {

// Names and descriptors are padded to 4 bytes: 5 becomes 8, while 4 stays 4.
constexpr std::size_t Aligned4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The build id in one note segment, or empty.
std::string BuildIdIn(const unsigned char* notes, std::size_t size) {
    std::size_t at = 0;
    while (at + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) header;
        std::memcpy(&header, notes + at, sizeof header);
        const std::size_t name = at + sizeof header;
        const std::size_t desc = name + Aligned4(header.n_namesz);
        const std::size_t next = desc + Aligned4(header.n_descsz);
        // Tested before the name or descriptor is read. A 12-byte header, the name "GNU" with its
        // zero byte and a 20-byte id end at 12 + 4 + 20 = 36.
        if (next > size) break;
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 && std::memcmp(notes + name, "GNU", 4) == 0) {
            static const char digits[] = "0123456789abcdef";
            std::string hex;
            for (std::size_t i = 0; i < header.n_descsz; ++i) {
                hex += digits[notes[desc + i] >> 4];
                hex += digits[notes[desc + i] & 15];
            }
            return hex;
        }
        at = next;
    }
    return {};
}

// The loader lists the executable first.
int FromExecutable(dl_phdr_info* info, std::size_t, void* out) {
    auto& id = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum && id.empty(); ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        // Header addresses are relative to where the program was loaded, so that base is added.
        id = BuildIdIn(reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr), segment.p_memsz);
    }
    // A nonzero return ends the iteration, so the libraries are not searched.
    return 1;
}

}  // namespace

const std::string& ProgramBuildId() {
    // Searched once, at the first call; the reference stays valid afterwards.
    static const std::string id = [] {
        std::string found;
        dl_iterate_phdr(FromExecutable, &found);
        return found;
    }();
    return id;
}

}  // namespace Engine
