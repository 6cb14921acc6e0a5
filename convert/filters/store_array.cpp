// Sparse arrays in the page pool and the two-level cell index built on them.
#include "convert/filters/store.h"

#include <vector>

namespace zolm::filters {

namespace {

// Rows use a 256-entry root over 256-entry leaves, and columns 0..255 use a 16-entry root over
// 16-entry leaves. Row 300 takes root entry 1, then leaf entry 44; column 37 takes root entry 2,
// then leaf entry 5.
constexpr std::uint32_t kRowCapacity = kRowIndexCapacity;
constexpr std::uint32_t kColCapacity = 256, kColFanOut = 16;
// Each array block starts with three 32-bit words, fan-out, capacity and zero, before its entries.
constexpr int kArrayHead = 12;

std::uint32_t Fatal(int code) {
    DFileFatal(nullptr, 0, code);
    return 0;
}

}  // namespace

// Entries start at 0, which every lookup reads as absent. A fan-out at or above the capacity makes
// the block a leaf that holds the values themselves.
std::uint32_t DFileArrayCreate(PMFPool* pool, std::uint32_t capacity, std::uint32_t fanOut) {
    if (pool == nullptr || fanOut == 0 || fanOut > 4096 || capacity == 0) return 0;
    if (fanOut > capacity) fanOut = capacity;
    const std::uint32_t a = PMFAlloc(pool, fanOut * 4 + kArrayHead);
    if (a == 0) return 0;
    std::uint8_t* p = PMFLock(pool, a);
    if (p == nullptr) {
        PMFFree(pool, a);
        return 0;
    }
    PMFPut32(p, fanOut);
    PMFPut32(p + 4, capacity);
    PMFPut32(p + 8, 0);
    for (std::uint32_t k = 0; k < fanOut; ++k) PMFPut32(p + kArrayHead + 4 * k, 0);
    PMFUnlock(pool, a);
    return a;
}

// Walks down without creating anything: a missing child gives 0, and an interior block passes
// index % n on to the child at entry index / n.
std::uint32_t DFileArrayGet(PMFPool* pool, std::uint32_t array, std::uint32_t index) {
    for (;;) {
        if (array == 0) return Fatal(1010);
        const std::uint8_t* p = PMFLock(pool, array);
        if (p == nullptr) return Fatal(1013);
        const std::uint32_t n = PMFGet32(p), m = PMFGet32(p + 4);
        if (n == 0 || index >= m || (n >= m && index >= n)) {
            PMFUnlock(pool, array);
            return Fatal(1013);
        }
        const bool leaf = n >= m;
        const std::uint32_t entry = PMFGet32(p + kArrayHead + 4 * (leaf ? index : index / n));
        PMFUnlock(pool, array);
        if (leaf || entry == 0) return entry;
        array = entry;
        index %= n;
    }
}

// Locks one block at a time: the parent is unlocked before the recursion and locked again to store
// a new child. The new child is linked in only after its value is set, and it is freed when that
// fails.
std::uint32_t DFileArraySet(PMFPool* pool, std::uint32_t array, std::uint32_t index, std::uint32_t value) {
    if (array == 0) return Fatal(1010);
    std::uint8_t* p = PMFLock(pool, array);
    if (p == nullptr) return Fatal(1013);
    const std::uint32_t n = PMFGet32(p), m = PMFGet32(p + 4);
    if (n == 0 || index >= m || (n >= m && index >= n)) {
        PMFUnlock(pool, array);
        return Fatal(1013);
    }
    if (n >= m) {
        PMFPut32(p + kArrayHead + 4 * index, value);
        PMFUnlock(pool, array);
        return array;
    }
    const std::uint32_t k = index / n;
    std::uint32_t child = PMFGet32(p + kArrayHead + 4 * k);
    PMFUnlock(pool, array);
    if (child != 0) return DFileArraySet(pool, child, index % n, value) ? array : Fatal(1012);
    child = DFileArrayCreate(pool, (m + n - 1) / n, n);
    if (child == 0 || DFileArraySet(pool, child, index % n, value) == 0) {
        if (child != 0) DFileArrayFree(pool, child);
        return Fatal(1012);
    }
    p = PMFLock(pool, array);
    if (p == nullptr) return Fatal(1013);
    PMFPut32(p + kArrayHead + 4 * k, child);
    PMFUnlock(pool, array);
    return array;
}

// Child handles are gathered under the lock and freed after the lock is released. Leaf entries are
// values and are not followed.
void DFileArrayFree(PMFPool* pool, std::uint32_t array) {
    if (array == 0) return;
    const std::uint8_t* p = PMFLock(pool, array);
    if (p == nullptr) return;
    const std::uint32_t n = PMFGet32(p), m = PMFGet32(p + 4);
    std::vector<std::uint32_t> children;
    if (n < m)
        for (std::uint32_t k = 0; k < n; ++k)
            if (const std::uint32_t c = PMFGet32(p + kArrayHead + 4 * k); c != 0) children.push_back(c);
    PMFUnlock(pool, array);
    for (const std::uint32_t c : children) DFileArrayFree(pool, c);
    PMFFree(pool, array);
}

// A position outside 65536 rows by 256 columns reads as nothing stored.
std::uint32_t DFileIndexGet(PMFPool* pool, std::uint32_t rowIndex, std::uint32_t row, std::uint32_t column) {
    if (row >= kRowCapacity || column >= kColCapacity) return 0;
    const std::uint32_t cols = DFileArrayGet(pool, rowIndex, row);
    return cols == 0 ? 0 : DFileArrayGet(pool, cols, column);
}

int DFileIndexSet(PMFPool* pool, std::uint32_t rowIndex, std::uint32_t row, std::uint32_t column, std::uint32_t cell) {
    if (row >= kRowCapacity || column >= kColCapacity) return 0;
    std::uint32_t cols = DFileArrayGet(pool, rowIndex, row);
    if (cols == 0) {
        cols = DFileArrayCreate(pool, kColCapacity, kColFanOut);
        if (cols == 0) return 0;
        // The row entry is written only once the cell is in the new column array, so a failure
        // leaves the row without a column array.
        if (DFileArraySet(pool, cols, column, cell) == 0 || DFileArraySet(pool, rowIndex, row, cols) == 0) {
            DFileArrayFree(pool, cols);
            return 0;
        }
        return 1;
    }
    return DFileArraySet(pool, cols, column, cell) != 0 ? 1 : 0;
}

// Frees only the index blocks, not the cell blocks they point to, and looks at all 65536 rows.
void DFileIndexFree(PMFPool* pool, std::uint32_t rowIndex) {
    if (rowIndex == 0) return;
    for (std::uint32_t r = 0; r < kRowCapacity; ++r)
        if (const std::uint32_t cols = DFileArrayGet(pool, rowIndex, r); cols != 0) DFileArrayFree(pool, cols);
    DFileArrayFree(pool, rowIndex);
}

}  // namespace zolm::filters
