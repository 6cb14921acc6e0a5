// Cell store of a handle: creation, storing and loading cells.
#include "convert/filters/store.h"

#include <algorithm>
#include <cstring>

namespace zolm::filters {

namespace {

// Cell block fields.
constexpr int kRow = 0, kCol = 2, kType = 6, kWidth = 8, kDecimals = 10, kFlags = 12, kValue = 16;
// Bytes in one cell block: 16-bit row and column, an unnamed word at offset 4 that is always
// zeroed, type, width and decimals, the 32-bit flags at 12 and an 8-byte value at 16, so 16 + 8 =
// 24.
constexpr unsigned kCellBlock = 24;

// Arguments handed to PMFCreate: bytes per page, the page limit and the number of pages kept
// cached.
struct PoolShape {
    unsigned pageSize;
    int maxPages;
    int cachePages;
};

// Only the low 16 bits of options count, and the highest set bit from 0x800 down to 0x80 wins:
// options 0x0A00 has 0x800 and 0x200 set and gives {3000, 2000, 4}. Gives false, leaving s as it
// was, when none of those five bits is set.
bool ShapeFromOptions(std::uint32_t options, PoolShape& s) {
    const std::uint32_t low = options & 0xFFFF;
    if (low & 0x800) s = {3000, 2000, 4};
    else if (low & 0x400) s = {8000, 2000, 4};
    else if (low & 0x200) s = {8000, 3000, 6};
    else if (low & 0x100) s = {16000, 3000, 8};
    else if (low & 0x80) s = {32000, 3000, 10};
    else return false;
    return true;
}

// Writes the double's bit pattern least significant byte first whatever the host's byte order, so
// every block holds one layout; GetDouble reads the bytes back in the same order.
void PutDouble(std::uint8_t* p, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double GetDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Widens the handle's row and column counts to cover the cell: a cell at row 4 makes rows at least
// 5. The counts only ever grow here.
void Raise(DFileHandle* h, const DFileCell& c) {
    h->rows = std::max<std::uint32_t>(h->rows, c.row + 1u);
    h->columns = std::max<std::uint32_t>(h->columns, c.column + 1u);
    h->used = 1;
}

}  // namespace

// Needs a started library with a client task and a memory option bit that ShapeFromOptions knows.
// The row index is made inside the new pool, and if it cannot be made the pool is closed again, so
// the handle never keeps a pool without an index.
int DFileStoreCreate(DFileHandle* h) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    const DFileLibrary& lib = DFileLibraryState();
    if (lib.startCount == 0 || lib.client.task == 0) return DFileError(kErrNotStarted140);
    PoolShape shape{};
    if (!ShapeFromOptions(lib.client.memoryOptions, shape)) return DFileError(kErrNoMode);
    // The pool grows in its file past its page limit, so a large sheet is
    // never refused for the size of the pool alone.
    if (!PMFCreate(h->pool, shape.pageSize, shape.maxPages, shape.cachePages, kPmfGrow, nullptr))
        return DFileError(kErrPoolCreate);
    h->rowIndex = DFileArrayCreate(h->pool.get(), kRowIndexCapacity, kRowIndexFanOut);
    if (h->rowIndex == 0) {
        PMFClose(h->pool);
        return DFileError(kErrIndexCreate);
    }
    return 1;
}

// The index lives in the pool, so its handle is cleared as the pool goes; closing a handle that
// has no pool succeeds too.
int DFileStoreClose(DFileHandle* h) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    h->rowIndex = 0;
    if (h->pool) PMFClose(h->pool);
    return 1;
}

int DFileStoreCell(DFileHandle* h, const DFileCell& c) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    // A long read asks now and then whether to go on: from the first cell,
    // then every kCellsPerAsk cells.
    constexpr std::uint32_t kCellsPerAsk = 256;
    // The counter advances only when a stop callback is set; it asks at counts 0, 256, 512 and so
    // on, and a yes marks the handle aborted.
    if (h->stopAsked && h->cellsSinceAsked++ % kCellsPerAsk == 0 && h->stopAsked()) {
        h->abortWord = 1;
        return DFileError(kErrAborted);
    }
    // The widest column offered is noted before the column limit is checked, so refused columns
    // still count here.
    h->columnsOffered = std::max<std::uint32_t>(h->columnsOffered, c.column + 1u);
    if (c.column >= kMaxColumns) return DFileError(kErrColumn);
    if (h->cellCallback != nullptr) {
        Raise(h, c);
        // The cursor is copied from c unless c already is the cursor, and the callback, called
        // with 2 for a store, reads the cell there; with kOpenCallbackOnly its result is the
        // result and the pool is not touched.
        if (&h->cursor != &c) h->cursor = c;
        const int r = h->cellCallback(2, h, 0, 0, 0, 0);
        if (h->openFlags & kOpenCallbackOnly) return r;
    }
    PMFPool* pool = h->pool.get();
    if (pool == nullptr) return DFileError(kErrStoreCreate);

    // An existing block for the cell is rewritten in place and only a missing one is allocated;
    // each failure path below frees the block only when it was fresh.
    std::uint32_t block = DFileIndexGet(pool, h->rowIndex, c.row, c.column);
    const bool fresh = block == 0;
    if (fresh && (block = PMFAlloc(pool, kCellBlock)) == 0) return DFileError(kErrMemory);
    std::uint32_t oldText = 0;
    {
        std::uint8_t* p = PMFLock(pool, block);
        if (p == nullptr) {
            if (fresh) PMFFree(pool, block);
            return DFileError(kErrLock);
        }
        // The old text's offset is taken before the value area is cleared and is freed only after
        // the block is unlocked; the clear means the block never points at the freed text.
        if (!fresh && PMFGet16(p + kType) == kCellText) oldText = PMFGet32(p + kValue);
        PMFPut16(p + kRow, c.row);
        PMFPut16(p + kCol, c.column);
        PMFPut16(p + 4, 0);
        PMFPut16(p + kType, static_cast<std::uint16_t>(c.type));
        PMFPut16(p + kWidth, static_cast<std::uint16_t>(c.width));
        PMFPut16(p + kDecimals, static_cast<std::uint16_t>(c.decimals));
        PMFPut32(p + kFlags, c.flags);
        std::memset(p + kValue, 0, 8);
        // Integers keep only their low 16 bits; the rest of the zeroed value area stays 0.
        if (c.type == kCellInteger) PMFPut16(p + kValue, static_cast<std::uint16_t>(c.intValue));
        if (c.type == kCellDouble) PutDouble(p + kValue, c.doubleValue);
        PMFUnlock(pool, block);
    }
    if (oldText != 0) PMFFree(pool, oldText);
    if (c.type == kCellText) {
        // Text is cut at kMaxCellText characters and gets one more byte for its zero. The text
        // block is locked before the cell block, and on failure both locks are undone and the new
        // text freed.
        const std::size_t len = strnlen(c.text, kMaxCellText);
        const std::uint32_t text = PMFAlloc(pool, static_cast<unsigned>(len + 1));
        std::uint8_t* t = text != 0 ? PMFLock(pool, text) : nullptr;
        std::uint8_t* p = t != nullptr ? PMFLock(pool, block) : nullptr;
        if (p == nullptr) {
            if (t != nullptr) PMFUnlock(pool, text);
            if (text != 0) PMFFree(pool, text);
            if (fresh) PMFFree(pool, block);
            return DFileError(text == 0 ? kErrMemory : kErrLock);
        }
        std::memcpy(t, c.text, len);
        t[len] = 0;
        PMFPut32(p + kValue, text);
        PMFUnlock(pool, block);
        PMFUnlock(pool, text);
    }
    // Only a fresh block has to be entered in the row index; if that fails, its text and then the
    // block itself are freed, so the pool keeps nothing that no cell reaches.
    if (fresh && !DFileIndexSet(pool, h->rowIndex, c.row, c.column, block)) {
        if (c.type == kCellText) {
            if (const std::uint8_t* p = PMFLock(pool, block)) {
                const std::uint32_t text = PMFGet32(p + kValue);
                PMFUnlock(pool, block);
                PMFFree(pool, text);
            }
        }
        PMFFree(pool, block);
        return DFileError(kErrMemory);
    }
    Raise(h, c);
    return 1;
}

// Fills c for the row and column it carries. Outside the known rows and columns it gives 0 and
// leaves c alone; a cell never stored reads as empty with result 1.
int DFileLoadCell(DFileHandle* h, DFileCell& c) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    if (c.row >= h->rows || c.column >= h->columns) return 0;
    c.type = kCellEmpty;
    if (h->cellCallback != nullptr) {
        const int r = h->cellCallback(1, h, 0, 0, 0, 0);
        // A nonzero callback result (the callback is called with 1 for a load) takes the cursor as
        // the cell but keeps the asked row and column.
        if (r != 0 && &h->cursor != &c) {
            const std::uint16_t row = c.row, col = c.column;
            c = h->cursor;
            c.row = row;
            c.column = col;
        }
        if (h->openFlags & kOpenCallbackOnly) return r;
    }
    PMFPool* pool = h->pool.get();
    // With no pool nothing is stored, so the cell stays empty and the load still succeeds.
    if (pool == nullptr) return 1;
    const std::uint32_t block = DFileIndexGet(pool, h->rowIndex, c.row, c.column);
    if (block == 0) return 1;
    const std::uint8_t* p = PMFLock(pool, block);
    if (p == nullptr) return DFileError(kErrLock);
    c.type = static_cast<std::int16_t>(PMFGet16(p + kType));
    c.width = static_cast<std::int16_t>(PMFGet16(p + kWidth));
    c.decimals = static_cast<std::int16_t>(PMFGet16(p + kDecimals));
    c.flags = PMFGet32(p + kFlags);
    std::uint32_t text = 0;
    // The 16-bit value is sign-extended back, so a stored -1 reads as -1.
    if (c.type == kCellInteger) c.intValue = static_cast<std::int16_t>(PMFGet16(p + kValue));
    if (c.type == kCellDouble) c.doubleValue = GetDouble(p + kValue);
    if (c.type == kCellText) text = PMFGet32(p + kValue);
    PMFUnlock(pool, block);
    if (c.type == kCellText) {
        c.text[0] = '\0';
        if (text != 0) {
            const std::uint8_t* t = PMFLock(pool, text);
            if (t == nullptr) return DFileError(kErrLock);
            // The block's size sits in its header, just before its bytes.
            const std::size_t size = std::min<std::size_t>(PMFGet16(t - 4), kMaxCellText);
            std::size_t n = 0;
            while (n < size && t[n] != 0) {
                c.text[n] = static_cast<char>(t[n]);
                ++n;
            }
            c.text[n] = '\0';
            PMFUnlock(pool, text);
        }
    }
    return 1;
}

}  // namespace zolm::filters
