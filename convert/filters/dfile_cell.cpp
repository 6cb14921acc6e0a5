// Cursor and cell access of the filter library's interface.
#include "convert/filters/dfile.h"
#include "convert/filters/store.h"
#include "convert/filters/values.h"

#include <algorithm>
#include <cstring>

namespace zolm::filters {

// Stores a pending change before moving, so an edit is never lost. If the store refuses the cell,
// the call gives 0 with `dirty` still set and the cursor unmoved. Otherwise the new position is
// checked, then the cell there is loaded into `h->cursor`, and the load's result is returned.
int DFileSetCursor(DFileHandle* h, std::uint32_t row, std::uint32_t column, int sheet) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    if (h->dirty) {
        // A cell that cannot be stored is reported and stays under the
        // cursor; it is never dropped silently.
        if (!DFileStoreCell(h, h->cursor)) return 0;
        h->dirty = 0;
    }
    // The old cell has already been stored and `dirty` cleared by this point. A move past 65535
    // (row 65536, say) therefore gives 0, leaves the cursor where it was and sets no error number.
    // Row 65535 is still accepted.
    if (row > 0xFFFF || column > 0xFFFF) return 0;
    h->cursor.row = static_cast<std::uint16_t>(row);
    h->cursor.column = static_cast<std::uint16_t>(column);
    h->cursor.sheet = static_cast<std::int16_t>(sheet);
    const int r = DFileLoadCell(h, h->cursor);
    // Loading replaces the cursor's contents with what the store holds, so nothing is pending any
    // more. This holds even when the load gives 0.
    h->dirty = 0;
    return r;
}

int DFileGetCursor(DFileHandle* h, std::uint32_t* row, std::uint32_t* column, int* sheet) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // Each out pointer may be null and is then skipped. The other getters in this file treat their
    // out pointers the same way.
    if (row) *row = h->cursor.row;
    if (column) *column = h->cursor.column;
    if (sheet) *sheet = h->cursor.sheet;
    return 1;
}

int DFileCellGetAttributes(DFileHandle* h, int* type, int* width, int* decimals, std::uint32_t* flags) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    if (type) *type = h->cursor.type;
    if (width) *width = h->cursor.width;
    if (decimals) *decimals = h->cursor.decimals;
    if (flags) *flags = h->cursor.flags;
    return 1;
}

int DFileCellSetAttributes(DFileHandle* h, int type, int width, int decimals, std::uint32_t flags) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // Only the type is range-checked; width and decimals are narrowed to 16 bits unchecked. This
    // is the only way to change a cell's type, and the typed setters below require the matching
    // type. For example, to put a double into an empty cell, first set its type to `kCellDouble`
    // here.
    if (type < kCellEmpty || type > kCellText) return DFileError(kErrCellType);
    h->cursor.type = static_cast<std::int16_t>(type);
    h->cursor.width = static_cast<std::int16_t>(width);
    h->cursor.decimals = static_cast<std::int16_t>(decimals);
    h->cursor.flags = flags;
    h->dirty = 1;
    return 1;
}

// The cursor cell of a valid handle whose type is `type`, else null (error).
static DFileCell* Typed(DFileHandle* h, int type) {
    if (!DFileValidHandle(h)) {
        DFileError(kErrNullPointer);
        return nullptr;
    }
    // No conversion is made between types. Asking a double cell for its integer fails with
    // `kErrCellType` and leaves the out value untouched.
    if (h->cursor.type != type) {
        DFileError(kErrCellType);
        return nullptr;
    }
    return &h->cursor;
}

int DFileCellGetInteger(DFileHandle* h, std::int16_t* value) {
    DFileCell* c = Typed(h, kCellInteger);
    if (c == nullptr) return 0;
    if (value) *value = c->intValue;
    return 1;
}

int DFileCellSetInteger(DFileHandle* h, std::int16_t value) {
    DFileCell* c = Typed(h, kCellInteger);
    if (c == nullptr) return 0;
    c->intValue = value;
    h->dirty = 1;
    return 1;
}

int DFileCellGetDouble(DFileHandle* h, double* value) {
    DFileCell* c = Typed(h, kCellDouble);
    if (c == nullptr) return 0;
    if (value) *value = c->doubleValue;
    return 1;
}

int DFileCellSetDouble(DFileHandle* h, double value) {
    DFileCell* c = Typed(h, kCellDouble);
    if (c == nullptr) return 0;
    c->doubleValue = value;
    h->dirty = 1;
    return 1;
}

int DFileCellGetText(DFileHandle* h, char* buffer, int length) {
    DFileCell* c = Typed(h, kCellText);
    if (c == nullptr) return 0;
    // The copy length never exceeds the cell's text field, even when the caller passes a larger
    // buffer. A smaller `length` cuts the text.
    DFileCopyText(buffer, c->text, std::min(length, kMaxCellText + 1));
    return 1;
}

int DFileCellSetText(DFileHandle* h, const char* text) {
    DFileCell* c = Typed(h, kCellText);
    if (c == nullptr) return 0;
    // Longer text is cut to the cell's text field of `kMaxCellText + 1` bytes.
    DFileCopyText(c->text, text, kMaxCellText + 1);
    h->dirty = 1;
    return 1;
}

int DFileCellGetAsText(DFileHandle* h, char* buffer, int length) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // Unlike `DFileCellGetText`, a null buffer here is reported as an error.
    if (buffer == nullptr) return DFileError(kErrNullPointer);
    const std::string text = CellToText(h->cursor);
    // Any cell type is accepted. Its display text is copied into at most 1024 bytes of the buffer.
    DFileCopyText(buffer, text.c_str(), std::min(length, 1024));
    return 1;
}

int DFileCellSetDate(DFileHandle* h, int day, int month, int year) {
    DFileCell* c = Typed(h, kCellDouble);
    if (c == nullptr) return 0;
    // Dates, like times below, live in the double value, so the cursor cell must already have the
    // type `kCellDouble`.
    DateSetDay(&c->doubleValue, day, month, year);
    h->dirty = 1;
    return 1;
}

int DFileCellGetDate(DFileHandle* h, int* day, int* month, int* year) {
    DFileCell* c = Typed(h, kCellDouble);
    if (c == nullptr) return 0;
    DateGetDay(c->doubleValue, day, month, year);
    return 1;
}

int DFileCellSetTime(DFileHandle* h, int seconds, int minutes, int hours) {
    DFileCell* c = Typed(h, kCellDouble);
    if (c == nullptr) return 0;
    TimeSetSeconds(&c->doubleValue, seconds, minutes, hours);
    h->dirty = 1;
    return 1;
}

int DFileCellGetTime(DFileHandle* h, int* seconds, int* minutes, int* hours) {
    DFileCell* c = Typed(h, kCellDouble);
    if (c == nullptr) return 0;
    TimeGetSeconds(c->doubleValue, seconds, minutes, hours);
    return 1;
}

}  // namespace zolm::filters
