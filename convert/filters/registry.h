// Filter registry: the table of file-format filters (up to 20) and of the
// format codes they handle (up to 50), lookup of codes, format detection and
// calls into a filter's five routine slots.
#pragma once

#include "convert/filters/dfile_handle.h"

#include <array>
#include <cstdint>
#include <span>
#include <variant>

namespace zolm::filters {

// Routine slots of a filter: 0 register, 1 probe, 2 spare, 3 reader, 4 writer.
using DFileRegisterFn = int (*)(int mode);  // 1 register, 0 forget the indices
// Gives 1 when the file (positioned at its start) is of the format.
using DFileProbeFn = int (*)(DFileFileObject& file, int formatIndex);
using DFileSpareFn = int (*)(const char* code, long, long, long);
using DFileHandleFn = int (*)(DFileHandle* handle);  // reader or writer

struct DFileSlot {
    std::variant<std::monostate, DFileRegisterFn, DFileProbeFn, DFileSpareFn, DFileHandleFn> fn;
    DFileSlot() = default;
    DFileSlot(DFileRegisterFn f) : fn(f) {}
    DFileSlot(DFileProbeFn f) : fn(f) {}
    DFileSlot(DFileSpareFn f) : fn(f) {}
    DFileSlot(DFileHandleFn f) : fn(f) {}
    bool empty() const;
};

constexpr int kMaxFilters = 20;
constexpr int kMaxFormats = 50;
constexpr std::uint32_t kFilterVersion = 0x20000;

struct DFileFilter {
    std::uint32_t version = 0;
    std::uint32_t bufferSize = 0;
    std::int16_t reserved = 0;
    std::uint32_t flags = 0;
    std::array<DFileSlot, 5> slots{};
    char name[25] = {};
    char description[50] = {};
};

struct DFileFormat {
    char code[25] = {};
    char description[50] = {};
    int owner = -1;
};

// One filter of the package, as its source file describes it: the registry
// registers the filters of this table, in its order, at start-up. A filter
// whose routines are still null is registered with its formats; opening one
// of them gives error 31 and detection passes it by.
struct DFileFormatDef {
    const char* code;
    const char* description;
};
struct DFileFilterDef {
    const char* name;
    const char* description;
    std::uint32_t flags;
    std::uint32_t bufferSize;
    std::span<const DFileFormatDef> formats;
    DFileProbeFn probe;
    DFileHandleFn reader;
    DFileHandleFn writer;
};
std::span<const DFileFilterDef> DFileFilterTable();

// Indices a filter of the table got at registration (-1 while not registered).
struct DFileFilterIds {
    int filter = -1;
    std::array<int, 16> formats{};
};

struct DFileRegistry {
    std::array<DFileFilter, kMaxFilters> filters{};
    int filterCount = 0;
    std::array<DFileFormat, kMaxFormats> formats{};
    int formatCount = 0;
    std::array<DFileFilterIds, kMaxFilters> ids{};
};
// The registry while the library is started, else null.
DFileRegistry* DFileRegistryState();

// Builds the registry and registers the filters of the table; drops it.
int DFileRegistryStart();
int DFileRegistryStop();
const DFileFilterIds& DFileBuiltinIds(int tableIndex);

int DFileRegisterFilter(const char* name, const char* description, int reserved, std::uint32_t flags,
                        std::uint32_t version, std::uint32_t bufferSize);
int DFileSetFilterSlot(int filter, int slot, DFileSlot routine);
DFileSlot DFileGetFilterSlot(int filter, int slot);
int DFileRegisterFormat(int filter, const char* code, const char* description);
int DFileLookupFormat(const char* code, int* filter, int* format);
int DFileFormatRegistered(const char* code);
int DFileGetFormatOwner(int format);
int DFileGetFormatCount(int* count);
int DFileGetFilterCount(int* count);
int DFileGetFormatCodeByIndex(int format, char* buffer, int length);
int DFileGetFormatDescription(const char* code, char* buffer, int length);
int DFileGetFilterNameByIndex(int filter, char* buffer, int length);
int DFileGetFilterFlags(int filter, std::uint32_t* flags);
int DFileGetFilterBufferSize(int filter, std::uint32_t* size);
// Detection over the registered formats in order; outs -1 when none.
int DFileDetectFormat(const char* fileName, int* filter, int* format);
int DFileDetectFormatIn(DFileFileObject& file, int* filter, int* format);
int DFileDetectFormatCode(const char* fileName, char* buffer, int length);
int DFileCallRegister(int filter, int mode);
int DFileCallProbe(int filter, DFileFileObject& file, int format);
int DFileCallReader(int filter, DFileHandle* handle);
int DFileCallWriter(int filter, DFileHandle* handle);
int DFileCallSpare(const char* code, long a, long b, long c);
// True when the filter has the routine for a slot.
bool DFileFilterHas(int filter, int slot);

}  // namespace zolm::filters
