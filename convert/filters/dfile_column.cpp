// Columns, dimensions, row marks, ranges and file information of the
// filter library's interface.
#include "convert/filters/dfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zolm::filters {

// With no name, the column gets the default "COL" plus its number (column 3 becomes "COL3"), the
// same name open gives every column. A given name is cut to the field.
static void ColumnName(DFileColumn& col, int column, const char* name) {
    if (name == nullptr) std::snprintf(col.name, sizeof col.name, "COL%d", column);
    else DFileCopyText(col.name, name, sizeof col.name);
}

int DFileColSetAttributes(DFileHandle* h, int column, int type, int width, int decimals, std::uint32_t flags,
                          const char* name) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // The bound is the table size `kMaxColumns`, not `h->columns`, so columns past the current
    // dimensions can be set. Type, width and decimals are not validated.
    if (column < 0 || column >= kMaxColumns) return DFileError(kErrColumn);
    DFileColumn& col = h->columnTable[static_cast<std::size_t>(column)];
    col.type = static_cast<std::int16_t>(type);
    col.width = static_cast<std::int16_t>(width);
    col.decimals = static_cast<std::int16_t>(decimals);
    col.flags = flags;
    ColumnName(col, column, name);
    return 1;
}

int DFileColGetAttributes(DFileHandle* h, int column, int* type, int* width, int* decimals, std::uint32_t* flags,
                          char* name, int length) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    if (column < 0 || column >= kMaxColumns) return DFileError(kErrColumn);
    // An entry past the current column count exists but reads as 0 with no error number; set the
    // dimensions first. The name is copied into at most 20 bytes of the buffer.
    if (static_cast<std::uint32_t>(column) >= h->columns) return 0;
    const DFileColumn& col = h->columnTable[static_cast<std::size_t>(column)];
    if (type) *type = col.type;
    if (width) *width = col.width;
    if (decimals) *decimals = col.decimals;
    if (flags) *flags = col.flags;
    if (name) DFileCopyText(name, col.name, std::min(length, 20));
    return 1;
}

int DFileColSetAllAttributes(DFileHandle* h, int type, int width, int decimals, std::uint32_t flags, const char* name) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // Every entry in the table is set, whatever the dimensions. With a name, all columns share it;
    // with null, each gets its own "COL" name. Every index is in range, so the per-column results
    // are not checked.
    for (int c = 0; c < kMaxColumns; ++c) DFileColSetAttributes(h, c, type, width, decimals, flags, name);
    return 1;
}

int DFileSetDimensions(DFileHandle* h, std::uint32_t rows, std::uint32_t columns, int used) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // `rows` may equal `kMaxRows` and `columns` may equal `kMaxColumns`. `used` must be exactly 0
    // or 1. Only the handle's fields change; no cells are added or removed.
    if (rows > static_cast<std::uint32_t>(kMaxRows) || columns > static_cast<std::uint32_t>(kMaxColumns) ||
        (used != 0 && used != 1))
        return DFileError(kErrDimensions);
    h->rows = rows;
    h->columns = columns;
    h->used = used;
    return 1;
}

int DFileGetDimensions(DFileHandle* h, std::uint32_t* rows, std::uint32_t* columns, int* used) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    if (rows) *rows = h->rows;
    if (columns) *columns = h->columns;
    if (used) *used = h->used;
    return 1;
}

static int MarkCheck(DFileHandle* h, std::uint32_t row) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // Marks exist only on a handle opened with `kOpenRowMarks`, where open allocates 8000 bytes.
    // The size check keeps the bit access inside that buffer.
    if (!(h->openFlags & kOpenRowMarks) || h->rowMarks.size() < 8000) return DFileError(kErrNoMarks);
    if (row >= static_cast<std::uint32_t>(kMaxRows)) return DFileError(kErrMarkRow);
    return 1;
}

int DFileRowSetMark(DFileHandle* h, std::uint32_t row, int flag) {
    if (!MarkCheck(h, row)) return 0;
    DFileBitSet(h->rowMarks.data(), row, flag);
    return 1;
}

int DFileRowGetMark(DFileHandle* h, std::uint32_t row, int* value) {
    if (!MarkCheck(h, row)) return 0;
    int bit = 0;
    DFileBitGet(h->rowMarks.data(), row, &bit);
    // A set mark reads back as 20, not 1; a clear mark reads as 0.
    if (value) *value = bit ? 20 : 0;
    return 1;
}

int DFileSetRange(DFileHandle* h, int index, const char* name, std::int32_t value, std::int16_t w1, std::int16_t w2,
                  std::int16_t w3, std::int16_t w4) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // Any slot below `kMaxRanges` may be written, in any order. The count becomes the highest slot
    // written plus one, so writing slot 5 first gives a count of 6, with slots 0 to 4 left at
    // their defaults.
    if (index < 0 || index >= kMaxRanges) return DFileError(kErrRangeIndex);
    DFileRange& r = h->ranges[static_cast<std::size_t>(index)];
    DFileCopyText(r.name, name, sizeof r.name);
    r.value = value;
    r.words[0] = w1;
    r.words[1] = w2;
    r.words[2] = w3;
    r.words[3] = w4;
    h->rangeCount = std::max(h->rangeCount, index + 1);
    return 1;
}

int DFileGetRangeCount(DFileHandle* h, int* count) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    if (count) *count = h->rangeCount;
    return 1;
}

int DFileFindRange(DFileHandle* h, const char* name, int* index) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    if (name == nullptr) return DFileError(kErrNullPointer);
    // This is a linear, case-sensitive search over the counted slots, and the first match wins for
    // duplicate names. When the name is not found, the call gives 0 with no error number and
    // leaves `index` untouched.
    for (int i = 0; i < h->rangeCount; ++i)
        if (std::strcmp(h->ranges[static_cast<std::size_t>(i)].name, name) == 0) {
            if (index) *index = i;
            return 1;
        }
    return 0;
}

int DFileGetRange(DFileHandle* h, int index, char* name, int length, std::int32_t* value, std::int16_t* w1,
                  std::int16_t* w2, std::int16_t* w3, std::int16_t* w4) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // The bound is `kMaxRanges`, not `rangeCount`, so a slot past the count reads back its default
    // values.
    if (index < 0 || index >= kMaxRanges) return DFileError(kErrRangeIndex);
    const DFileRange& r = h->ranges[static_cast<std::size_t>(index)];
    if (name) DFileCopyText(name, r.name, length);
    if (value) *value = r.value;
    if (w1) *w1 = r.words[0];
    if (w2) *w2 = r.words[1];
    if (w3) *w3 = r.words[2];
    if (w4) *w4 = r.words[3];
    return 1;
}

int DFileGetFileName(DFileHandle* h, char* buffer, int length) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    DFileCopyText(buffer, h->fileName.c_str(), length);
    return 1;
}

int DFileGetFilterName(DFileHandle* h, char* buffer, int length) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // The name is found through the registry by the filter index stored at open. The registry's
    // result is passed back unchanged, as it is for the format code below.
    return DFileGetFilterNameByIndex(h->filterIndex, buffer, length);
}

int DFileGetFormatCode(DFileHandle* h, char* buffer, int length) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    return DFileGetFormatCodeByIndex(h->formatIndex, buffer, length);
}

int DFileGetFilter1(DFileHandle* h, char* fileName, char* filterName, char* code, std::uint32_t* flags) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // Fixed lengths are assumed, so the caller's buffers must be at least that large. Open refuses
    // names over 255 characters, so 256 holds any file name and its terminator.
    if (fileName) DFileGetFileName(h, fileName, 256);
    if (filterName) DFileGetFilterName(h, filterName, 32);
    if (code) DFileGetFormatCode(h, code, 32);
    if (flags) *flags = h->openFlags;
    return 1;
}

// This gives the index itself rather than 1 or 0. An invalid handle gives 0 and sets no error
// number.
int DFileGetFilterNumber(DFileHandle* h) { return DFileValidHandle(h) ? h->filterIndex : 0; }

int DFileGetOpenFlags(DFileHandle* h, std::uint32_t* flags) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    if (flags) *flags = h->openFlags;
    return 1;
}

int DFileSetAbort(DFileHandle* h, int word, long data) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // Nothing runs here. At open, a nonzero word skips the reader; at close, it skips the writer
    // and reports `kErrAborted`.
    h->abortWord = word;
    h->abortData = data;
    return 1;
}

}  // namespace zolm::filters
