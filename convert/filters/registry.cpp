// Filter registry: registration, lookup, detection and slot calls.
#include "convert/filters/registry.h"
#include "flib/runtime/base/reset.h"

#include <cstring>
#include <utility>

namespace zolm::filters {

namespace {

// A function-local static that stays null until DFileRegistryStart fills it. Every accessor goes
// through DFileRegistryState, which gives null while no registry exists.
std::unique_ptr<DFileRegistry>& Holder() {
    static std::unique_ptr<DFileRegistry> registry;
    return registry;
}
// A run that ends leaves no filters registered: the next finds the library
// as a program starts it.
const LibraryReset registry_joins{[] { Holder().reset(); }};

// A valid filter index lies in [0, filterCount) of an existing registry.
bool GoodFilter(const DFileRegistry* r, int filter) { return r != nullptr && filter >= 0 && filter < r->filterCount; }

// Every table filter gets this routine in slot 2, so DFileCallSpare on any of their format codes
// gives -1.
int SpareGivesMinusOne(const char*, long, long, long) { return -1; }

// Registration of the table's filter number I: with 1 it registers the
// filter, its slots and its formats; with 0 it forgets its indices.
int RegisterFromTable(std::size_t i, int mode) {
    DFileRegistry* r = DFileRegistryState();
    const auto table = DFileFilterTable();
    // Gives 0 when there is no registry or when the index is past the table or past kMaxFilters.
    if (r == nullptr || i >= table.size() || i >= kMaxFilters) return 0;
    DFileFilterIds& ids = r->ids[i];
    // Mode 0 only clears the recorded indices. The filter and its formats stay in the registry
    // until the registry itself is reset.
    if (mode == 0) {
        ids.filter = -1;
        ids.formats.fill(-1);
        return 1;
    }
    const DFileFilterDef& def = table[i];
    const int f = DFileRegisterFilter(def.name, def.description, 0, def.flags, kFilterVersion, def.bufferSize);
    // DFileRegisterFilter gives -1 when the filter table is full or there is no registry.
    if (f < 0) return 0;
    ids.filter = f;
    // The format indices are cleared first, so entries past this filter's formats keep -1.
    ids.formats.fill(-1);
    // A missing probe, reader or writer leaves an empty slot. DFileFilterHas then reports false
    // for it, and a DFileCall* routine reports kErrNoSlot.
    DFileSetFilterSlot(f, 1, def.probe ? DFileSlot(def.probe) : DFileSlot());
    DFileSetFilterSlot(f, 2, DFileSlot(&SpareGivesMinusOne));
    DFileSetFilterSlot(f, 3, def.reader ? DFileSlot(def.reader) : DFileSlot());
    DFileSetFilterSlot(f, 4, def.writer ? DFileSlot(def.writer) : DFileSlot());
    // A format whose registration fails, such as a duplicate code or a full format table, is
    // recorded as -1.
    for (std::size_t k = 0; k < def.formats.size() && k < ids.formats.size(); ++k)
        ids.formats[k] = DFileRegisterFormat(f, def.formats[k].code, def.formats[k].description);
    return 1;
}

// Each table index gets its own function. A DFileRegisterFn takes only the mode, so the index has
// to live in the template argument.
template <std::size_t I>
int RegisterBuiltin(int mode) {
    return RegisterFromTable(I, mode);
}

template <std::size_t... I>
constexpr std::array<DFileRegisterFn, sizeof...(I)> MakeRegisterFns(std::index_sequence<I...>) {
    return {&RegisterBuiltin<I>...};
}

// One register routine for each possible table index, up to kMaxFilters.
constexpr auto kRegisterFns = MakeRegisterFns(std::make_index_sequence<kMaxFilters>());

}  // namespace

// A slot holding std::monostate has no routine.
bool DFileSlot::empty() const { return std::holds_alternative<std::monostate>(fn); }

DFileRegistry* DFileRegistryState() { return Holder().get(); }

// Replaces any existing registry outright. The old one is destroyed without its filters being
// called with mode 0.
int DFileRegistryStart() {
    Holder() = std::make_unique<DFileRegistry>();
    for (auto& ids : Holder()->ids) ids.formats.fill(-1);
    const auto table = DFileFilterTable();
    for (std::size_t i = 0; i < table.size() && i < kMaxFilters; ++i) {
        // Slot 0 of each filter is its register routine.
        const int before = Holder()->filterCount;
        // Success is seen as a rise in filterCount, and the new filter sits at index before. That
        // index can differ from i when an earlier table entry failed to register.
        kRegisterFns[i](1);
        if (Holder()->filterCount > before)
            Holder()->filters[static_cast<std::size_t>(before)].slots[0] = DFileSlot(kRegisterFns[i]);
    }
    // Gives 1 even when some table filters failed to register.
    return 1;
}

// Without a registry this reports kErrRegistry.
int DFileRegistryStop() {
    DFileRegistry* r = DFileRegistryState();
    if (r == nullptr) return DFileError(kErrRegistry);
    // Mode 0 lets each table filter clear its indices before the registry is destroyed. A filter
    // with no slot 0 reports kErrNoSlot, and the loop goes on.
    for (int f = 0; f < r->filterCount; ++f) DFileCallRegister(f, 0);
    Holder().reset();
    return 1;
}

// The returned reference points into the registry, so it no longer holds after DFileRegistryStop
// or a new DFileRegistryStart. Without a registry it refers to a shared entry whose formats are
// all -1.
const DFileFilterIds& DFileBuiltinIds(int tableIndex) {
    static const DFileFilterIds none = [] {
        DFileFilterIds n;
        n.formats.fill(-1);
        return n;
    }();
    const DFileRegistry* r = DFileRegistryState();
    if (r == nullptr || tableIndex < 0 || tableIndex >= kMaxFilters) return none;
    return r->ids[static_cast<std::size_t>(tableIndex)];
}

// Gives the new filter's index, which is the filter count before the call. The fresh entry starts
// with every slot empty.
int DFileRegisterFilter(const char* name, const char* description, int reserved, std::uint32_t flags,
                        std::uint32_t version, std::uint32_t bufferSize) {
    DFileRegistry* r = DFileRegistryState();
    if (r == nullptr) return -1;
    if (r->filterCount >= kMaxFilters) {
        DFileError(kErrFilterTableFull);
        return -1;
    }
    DFileFilter& f = r->filters[static_cast<std::size_t>(r->filterCount)];
    f = DFileFilter{};
    f.version = version;
    f.bufferSize = bufferSize;
    f.reserved = static_cast<std::int16_t>(reserved);
    f.flags = flags;
    // The name and description are cut to fit the entry's fixed-size fields.
    DFileCopyText(f.name, name, sizeof f.name);
    DFileCopyText(f.description, description, sizeof f.description);
    return r->filterCount++;
}

// Slots are 0 register, 1 probe, 2 spare, 3 reader and 4 writer. Slots 3 and 4 take the same kind
// of routine.
int DFileSetFilterSlot(int filter, int slot, DFileSlot routine) {
    DFileRegistry* r = DFileRegistryState();
    if (!GoodFilter(r, filter)) return DFileError(kErrNoFilter);
    if (slot < 0 || slot > 4) return DFileError(kErrSetSlot);
    // The routine must be of the slot's kind (or empty).
    const bool fits = routine.empty() || (slot == 0 && std::holds_alternative<DFileRegisterFn>(routine.fn)) ||
                      (slot == 1 && std::holds_alternative<DFileProbeFn>(routine.fn)) ||
                      (slot == 2 && std::holds_alternative<DFileSpareFn>(routine.fn)) ||
                      (slot >= 3 && std::holds_alternative<DFileHandleFn>(routine.fn));
    if (!fits) return DFileError(kErrSetSlot);
    r->filters[static_cast<std::size_t>(filter)].slots[static_cast<std::size_t>(slot)] = routine;
    return 1;
}

// Gives a copy of the slot. On a bad filter or slot it records the error and gives an empty slot.
DFileSlot DFileGetFilterSlot(int filter, int slot) {
    DFileRegistry* r = DFileRegistryState();
    if (!GoodFilter(r, filter)) {
        DFileError(kErrNoFilter);
        return {};
    }
    if (slot < 0 || slot > 4) {
        DFileError(kErrGetSlot);
        return {};
    }
    return r->filters[static_cast<std::size_t>(filter)].slots[static_cast<std::size_t>(slot)];
}

// Unlike DFileGetFilterSlot, this records no error for a bad filter or slot.
bool DFileFilterHas(int filter, int slot) {
    const DFileRegistry* r = DFileRegistryState();
    return GoodFilter(r, filter) && slot >= 0 && slot <= 4 &&
           !r->filters[static_cast<std::size_t>(filter)].slots[static_cast<std::size_t>(slot)].empty();
}

// Checks run in this order: bad filter, missing or empty code, full format table, then a code
// already present under any letter case. On success it gives the new format's index.
int DFileRegisterFormat(int filter, const char* code, const char* description) {
    DFileRegistry* r = DFileRegistryState();
    if (!GoodFilter(r, filter)) {
        DFileError(kErrNoFilter);
        return -1;
    }
    if (code == nullptr || *code == '\0') {
        DFileError(kErrFormatCode);
        return -1;
    }
    if (r->formatCount >= kMaxFormats) {
        DFileError(kErrFormatTableFull);
        return -1;
    }
    if (DFileFormatRegistered(code)) {
        DFileError(kErrFormatTwice);
        return -1;
    }
    DFileFormat& f = r->formats[static_cast<std::size_t>(r->formatCount)];
    DFileCopyText(f.code, code, sizeof f.code);
    DFileCopyText(f.description, description, sizeof f.description);
    f.owner = filter;
    return r->formatCount++;
}

// Both outputs are set to -1 first, so a caller sees -1 on every failure. The first format whose
// code matches without regard to case wins.
int DFileLookupFormat(const char* code, int* filter, int* format) {
    if (filter) *filter = -1;
    if (format) *format = -1;
    if (code == nullptr) return DFileError(kErrNullPointer);
    const DFileRegistry* r = DFileRegistryState();
    // With no registry this gives 0 without recording an error.
    if (r == nullptr) return 0;
    for (int i = 0; i < r->formatCount; ++i)
        if (DFileEqualNoCase(r->formats[static_cast<std::size_t>(i)].code, code)) {
            if (filter) *filter = r->formats[static_cast<std::size_t>(i)].owner;
            if (format) *format = i;
            return 1;
        }
    return 0;
}

int DFileFormatRegistered(const char* code) {
    const DFileRegistry* r = DFileRegistryState();
    if (r == nullptr || code == nullptr) return 0;
    for (int i = 0; i < r->formatCount; ++i)
        if (DFileEqualNoCase(r->formats[static_cast<std::size_t>(i)].code, code)) return 1;
    return 0;
}

int DFileGetFormatOwner(int format) {
    const DFileRegistry* r = DFileRegistryState();
    if (r == nullptr || format < 0 || format >= kMaxFormats) {
        DFileError(kErrFormatIndex);
        return -1;
    }
    return r->formats[static_cast<std::size_t>(format)].owner;
}

// The count is 0 when there is no registry.
int DFileGetFormatCount(int* count) {
    const DFileRegistry* r = DFileRegistryState();
    if (count == nullptr) return DFileError(kErrNullPointer);
    *count = r ? r->formatCount : 0;
    return 1;
}

int DFileGetFilterCount(int* count) {
    const DFileRegistry* r = DFileRegistryState();
    if (count == nullptr) return DFileError(kErrNullPointer);
    *count = r ? r->filterCount : 0;
    return 1;
}

int DFileGetFormatCodeByIndex(int format, char* buffer, int length) {
    const DFileRegistry* r = DFileRegistryState();
    if (r == nullptr || format < 0 || format >= r->formatCount) return DFileError(kErrFormatIndex);
    if (buffer == nullptr) return DFileError(kErrNullPointer);
    DFileCopyText(buffer, r->formats[static_cast<std::size_t>(format)].code, length);
    return 1;
}

int DFileGetFormatDescription(const char* code, char* buffer, int length) {
    if (code == nullptr || buffer == nullptr) return DFileError(kErrNullPointer);
    int format = -1;
    if (!DFileLookupFormat(code, nullptr, &format)) return DFileError(kErrFormatIndex);
    // DFileLookupFormat gives 1 only when a registry exists, so the registry state here is
    // non-null.
    DFileCopyText(buffer, DFileRegistryState()->formats[static_cast<std::size_t>(format)].description, length);
    return 1;
}

int DFileGetFilterNameByIndex(int filter, char* buffer, int length) {
    const DFileRegistry* r = DFileRegistryState();
    if (!GoodFilter(r, filter)) return DFileError(kErrNoFilter);
    if (buffer == nullptr) return DFileError(kErrNullPointer);
    DFileCopyText(buffer, r->filters[static_cast<std::size_t>(filter)].name, length);
    return 1;
}

int DFileGetFilterFlags(int filter, std::uint32_t* flags) {
    const DFileRegistry* r = DFileRegistryState();
    if (!GoodFilter(r, filter)) return DFileError(kErrNoFilter);
    if (flags) *flags = r->filters[static_cast<std::size_t>(filter)].flags;
    return 1;
}

int DFileGetFilterBufferSize(int filter, std::uint32_t* size) {
    const DFileRegistry* r = DFileRegistryState();
    if (!GoodFilter(r, filter)) return DFileError(kErrNoFilter);
    if (size) *size = r->filters[static_cast<std::size_t>(filter)].bufferSize;
    return 1;
}

// Formats are tried in registration order, and the file is rewound before each probe and before
// returning. A filter that owns several formats is probed once per format, with that format's
// index. Only a probe result of exactly 1 claims the file.
int DFileDetectFormatIn(DFileFileObject& file, int* filter, int* format) {
    if (filter) *filter = -1;
    if (format) *format = -1;
    const DFileRegistry* r = DFileRegistryState();
    if (r == nullptr) return 0;
    for (int i = 0; i < r->formatCount; ++i) {
        const int owner = r->formats[static_cast<std::size_t>(i)].owner;
        // A format with no owner stops the whole detection with kErrNoFilter.
        if (owner < 0) return DFileError(kErrNoFilter);
        // A filter that has no probe yet cannot claim a file.
        if (!DFileFilterHas(owner, 1)) continue;
        DFileFileRewind(&file);
        if (DFileCallProbe(owner, file, i) == 1) {
            DFileFileRewind(&file);
            if (filter) *filter = owner;
            if (format) *format = i;
            return 1;
        }
    }
    DFileFileRewind(&file);
    return 0;
}

int DFileDetectFormat(const char* fileName, int* filter, int* format) {
    if (filter) *filter = -1;
    if (format) *format = -1;
    if (fileName == nullptr) return DFileError(kErrNoName);
    std::unique_ptr<DFileFileObject> file;
    // The file is opened with mode 1, and the file object is released when this returns.
    if (!DFileFileOpen(file, fileName, 1)) return DFileError(kErrOpen);
    return DFileDetectFormatIn(*file, filter, format);
}

int DFileDetectFormatCode(const char* fileName, char* buffer, int length) {
    int filter = -1, format = -1;
    // On failure the buffer gets empty text and the result is 0.
    if (!DFileDetectFormat(fileName, &filter, &format)) {
        DFileCopyText(buffer, "", length);
        return 0;
    }
    return DFileGetFormatCodeByIndex(format, buffer, length);
}

// A missing routine is reported as kErrNoSlot only for a valid filter. For an invalid one,
// DFileGetFilterSlot has already recorded kErrNoFilter, and this gives 0.
int DFileCallRegister(int filter, int mode) {
    const DFileSlot s = DFileGetFilterSlot(filter, 0);
    if (const auto* fn = std::get_if<DFileRegisterFn>(&s.fn); fn && *fn) return (*fn)(mode);
    return GoodFilter(DFileRegistryState(), filter) ? DFileError(kErrNoSlot) : 0;
}

int DFileCallProbe(int filter, DFileFileObject& file, int format) {
    const DFileSlot s = DFileGetFilterSlot(filter, 1);
    if (const auto* fn = std::get_if<DFileProbeFn>(&s.fn); fn && *fn) return (*fn)(file, format);
    return GoodFilter(DFileRegistryState(), filter) ? DFileError(kErrNoSlot) : 0;
}

int DFileCallReader(int filter, DFileHandle* handle) {
    const DFileSlot s = DFileGetFilterSlot(filter, 3);
    if (const auto* fn = std::get_if<DFileHandleFn>(&s.fn); fn && *fn) return (*fn)(handle);
    return GoodFilter(DFileRegistryState(), filter) ? DFileError(kErrNoSlot) : 0;
}

int DFileCallWriter(int filter, DFileHandle* handle) {
    const DFileSlot s = DFileGetFilterSlot(filter, 4);
    if (const auto* fn = std::get_if<DFileHandleFn>(&s.fn); fn && *fn) return (*fn)(handle);
    return GoodFilter(DFileRegistryState(), filter) ? DFileError(kErrNoSlot) : 0;
}

// The filter is found through the format code. An unknown code is reported as kErrFormatCode, and
// a filter without a slot-2 routine as kErrNoSlot.
int DFileCallSpare(const char* code, long a, long b, long c) {
    int filter = -1;
    if (code == nullptr) return DFileError(kErrNullPointer);
    if (!DFileLookupFormat(code, &filter, nullptr)) return DFileError(kErrFormatCode);
    const DFileSlot s = DFileGetFilterSlot(filter, 2);
    if (const auto* fn = std::get_if<DFileSpareFn>(&s.fn); fn && *fn) return (*fn)(code, a, b, c);
    return DFileError(kErrNoSlot);
}

}  // namespace zolm::filters
