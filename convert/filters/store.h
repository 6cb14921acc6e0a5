// Cell store of a handle: a sparse two-level index from (row, column) to
// 24-byte cell blocks, with cell blocks and texts kept in the handle's page
// pool.
#pragma once

#include "convert/filters/dfile_handle.h"

#include <cstdint>

namespace zolm::filters {

// The row index covers rows 0..65535 through a root of 256 entries.
constexpr std::uint32_t kRowIndexCapacity = 65536, kRowIndexFanOut = 256;

// Creates the page pool (from the client's memory options) and the row index.
int DFileStoreCreate(DFileHandle* h);
// Closes the pool, which drops every block at once.
int DFileStoreClose(DFileHandle* h);
// Stores the record at its row and column; raises the dimensions.
int DFileStoreCell(DFileHandle* h, const DFileCell& cell);
// Fills the record from the store; 0 when the position lies outside the
// dimensions; type 1 where nothing was stored.
int DFileLoadCell(DFileHandle* h, DFileCell& cell);

// Sparse arrays in the pool: fan-out n, capacity m, n entries.
std::uint32_t DFileArrayCreate(PMFPool* pool, std::uint32_t capacity, std::uint32_t fanOut);
std::uint32_t DFileArrayGet(PMFPool* pool, std::uint32_t array, std::uint32_t index);
std::uint32_t DFileArraySet(PMFPool* pool, std::uint32_t array, std::uint32_t index, std::uint32_t value);
void DFileArrayFree(PMFPool* pool, std::uint32_t array);
std::uint32_t DFileIndexGet(PMFPool* pool, std::uint32_t rowIndex, std::uint32_t row, std::uint32_t column);
int DFileIndexSet(PMFPool* pool, std::uint32_t rowIndex, std::uint32_t row, std::uint32_t column, std::uint32_t cell);
void DFileIndexFree(PMFPool* pool, std::uint32_t rowIndex);

}  // namespace zolm::filters
