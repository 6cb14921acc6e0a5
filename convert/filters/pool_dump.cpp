// Page pool dump: the header and every existing page with its block lists.
#include "convert/filters/pool.h"

#include <cstdio>

namespace zolm::filters {

namespace {

// Each block starts with a 4-byte header: a 16-bit size of its data, then a 16-bit link. A link of
// 0xFFFE marks a block in use, 0xFFFF marks the last free block, and any other value is the heap
// offset of the next free block. Total adds the 4 header bytes to the size.
void BlockLine(const std::uint8_t* heap, int off) {
    const long size = PMFGet16(heap + off);
    const std::uint16_t next = PMFGet16(heap + off + 2);
    const char* kind = next == 0xFFFE ? "INUSE     " : next == 0xFFFF ? "LAST FREE " : "FREE      ";
    // Shows the two marker links as negatives: 0xFFFF prints as 65535 - 65536 = -1, and 0xFFFE
    // prints as -2.
    const long nextValue = next >= 0xFFFE ? static_cast<long>(next) - 0x10000 : next;
    std::printf("%sOffset=[%5ld] Size=[%5ld] Next=[%5ld] Total=[%5ld]\n", kind, static_cast<long>(off), size, nextValue,
                size + 4);
}

}  // namespace

// A null pool prints nothing. The pool's fields are printed before any page is brought in, so the
// cache counts show the state from before the dump ran.
void PMFDump(PMFPool* pool) {
    if (pool == nullptr) return;
    std::printf("wPageSize           = %u\n", pool->wPageSize);
    std::printf("lPageBlockSize      = %ld\n", static_cast<long>(pool->lPageBlockSize));
    std::printf("iMaxTotalPages      = %d\n", pool->iMaxTotalPages);
    std::printf("iMaxCachePages      = %d\n", pool->iMaxCachePages);
    std::printf("iNumPagesInCache    = %d\n", pool->iNumPagesInCache);
    std::printf("iLastAllocatedPage  = %d\n", pool->iLastAllocatedPage);
    std::printf("wFlags              = %x\n", pool->wFlags);
    std::printf("wHeaderSize         = %u\n", pool->wHeaderSize);
    std::printf("hTable              = %ld\n", static_cast<long>(pool->hTable));
    std::printf("szFileName          = [%s]\n", pool->szFileName.c_str());
    std::printf("szPoolName          = [%s]\n", pool->szPoolName.c_str());
    std::printf("hFile               = %ld\n", static_cast<long>(pool->file.descriptor()));
    // The block walks stay within wPageSize + 4 bytes of heap, which starts after the 24-byte page
    // header.
    const int heapSize = pool->wPageSize + 4;
    for (int p = 0; p < static_cast<int>(pool->pageTable.size()); ++p) {
        // Pages whose table entry lacks bit 1 are skipped and never loaded.
        if (!(pool->pageTable[static_cast<std::size_t>(p)].state & 0x2)) continue;
        int slot = -1;
        const std::uint8_t* page = PMFBringPage(pool, p, slot);
        // The first page that fails to load ends the dump, so the pages after it are not printed.
        if (page == nullptr) {
            std::printf("Could not load page\n");
            return;
        }
        const std::uint8_t* heap = page + kPmfPageHeader;
        std::printf(" *********************************\n");
        // Page header layout: 0 page number, 2 32-bit age, 6 lock count, 8 alloc count, 10 total
        // blocks, 12 free blocks, 14 first free offset, 16 free bytes, 18 state.
        std::printf("[%d] iPageNo=%d iCacheNo=%d\n", p, PMFGet16(page), slot);
        std::printf("wNumTotalBlocks = %ld wNumFreeBlock = %ld\n", static_cast<long>(PMFGet16(page + 10)),
                    static_cast<long>(PMFGet16(page + 12)));
        std::printf("\tiPageNo        =%d\n", PMFGet16(page));
        std::printf("\tdwAge          =%ld\n", static_cast<long>(PMFGet32(page + 2)));
        std::printf("\twLockCount     =%ld\n", static_cast<long>(PMFGet16(page + 6)));
        std::printf("\twAllocCount    =%ld\n", static_cast<long>(PMFGet16(page + 8)));
        std::printf("\twTotalBlocks   =%ld\n", static_cast<long>(PMFGet16(page + 10)));
        std::printf("\twFreeBlocks    =%ld\n", static_cast<long>(PMFGet16(page + 12)));
        const std::uint16_t firstFree = PMFGet16(page + 14);
        std::printf("\twFirstFree     =%ld\n", firstFree == 0xFFFF ? -1L : static_cast<long>(firstFree));
        std::printf("\twNumFreeBytes  =%ld\n", static_cast<long>(PMFGet16(page + 16)));
        std::printf("\twState         =%ld\n", static_cast<long>(PMFGet16(page + 18)));
        std::printf("\tPage Walk Full Heap:\n");
        int n = 0;
        // Steps by 4 + size, so a block of size 100 at offset 0 leads to offset 104. A size of
        // zero still advances by 4, so the walk ends once fewer than 4 bytes remain.
        for (int off = 0; off + 4 <= heapSize; off += 4 + PMFGet16(heap + off)) {
            std::printf("BNo=[%d] ", n++);
            BlockLine(heap, off);
        }
        std::printf("\t-----------------------------\n");
        std::printf("\tPage Walk Free Heap:\n");
        int count = 0;
        // Follows the free links from wFirstFree until the 0xFFFF marker or an offset outside the
        // heap. The 101-step cap ends a chain that loops back on itself.
        for (std::uint16_t off = firstFree; off != 0xFFFF && off + 4 <= heapSize; off = PMFGet16(heap + off + 2)) {
            if (++count > 101) {
                std::printf("Loop Limit exceeded\n");
                break;
            }
            BlockLine(heap, off);
        }
        std::printf("\t-----------------------------\n");
    }
    std::fflush(stdout);
}

}  // namespace zolm::filters
