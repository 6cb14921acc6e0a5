#include "platform/overlay/elfcheck.h"

#include <elf.h>
#include <link.h>

#include <cstring>
#include <vector>

#include "platform/kit/files/bytesource.h"

namespace zolm::overlay {

namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);

// The class and byte order of the running program: a program file must share them.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

constexpr const char* kCutShort = "file cut short";
constexpr const char* kDamaged = "damaged file headers";
constexpr const char* kUnreadable = "file cannot be read";

// True when COUNT items of EACH bytes from OFFSET end within SIZE bytes.
bool within(std::uint64_t offset, std::uint64_t count, std::uint64_t each, std::uint64_t size) {
    if (offset > size) return false;
    return each == 0 || count <= (size - offset) / each;
}

}  // namespace

std::string ProgramImageFault(std::uint64_t size, const ReadAt& read) {
    Ehdr eh;
    if (size < sizeof eh) return "file too short";
    if (!read(0, &eh, sizeof eh)) return kUnreadable;
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != kClass ||
        eh.e_ident[EI_DATA] != kData || eh.e_ident[EI_VERSION] != EV_CURRENT || eh.e_type != ET_DYN)
        return "not a program file for this machine";
    // Extended numbering (PN_XNUM) is not used by shared objects.
    if (eh.e_ehsize != sizeof eh || eh.e_phentsize != sizeof(Phdr) || eh.e_phnum == 0 || eh.e_phnum == PN_XNUM)
        return kDamaged;
    if (!within(eh.e_phoff, eh.e_phnum, sizeof(Phdr), size)) return kCutShort;
    // The table lies within the file, so its size is bounded by the file's.
    std::vector<Phdr> ph(eh.e_phnum);
    if (!read(eh.e_phoff, ph.data(), ph.size() * sizeof(Phdr))) return kUnreadable;
    bool loads = false;
    for (const Phdr& p : ph) {
        if (!within(p.p_offset, p.p_filesz, 1, size)) return kCutShort;
        if (p.p_type != PT_LOAD) continue;
        if (p.p_filesz > p.p_memsz) return kDamaged;
        loads = true;
    }
    if (!loads) return kDamaged;
    // The section headers sit at the end of the file: a file missing them
    // lost its tail, even when the loader would not look at them.
    if (eh.e_shoff != 0) {
        if (eh.e_shentsize != sizeof(Shdr)) return kDamaged;
        // With zero sections counted here, the first header holds the count.
        const std::uint64_t count = eh.e_shnum == 0 ? 1 : eh.e_shnum;
        if (!within(eh.e_shoff, count, sizeof(Shdr), size)) return kCutShort;
    }
    return {};
}

std::string ProgramImageFault(std::string_view bytes) {
    return ProgramImageFault(bytes.size(), [bytes](std::uint64_t offset, void* into, std::size_t n) {
        if (!within(offset, n, 1, bytes.size())) return false;
        std::memcpy(into, bytes.data() + offset, n);
        return true;
    });
}

std::string ProgramFileFault(const std::string& path) {
    const auto src = kit::open_read_source(path);
    if (!src) return kUnreadable;
    return ProgramImageFault(static_cast<std::uint64_t>(src->size()),
                             [&src](std::uint64_t offset, void* into, std::size_t n) {
                                 return src->seek(static_cast<std::int64_t>(offset)) && src->read(into, n) == n;
                             });
}

}  // namespace zolm::overlay
