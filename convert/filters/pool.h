// Page pool: a paged heap backed by a temporary file. Small blocks are
// addressed by 32-bit handles (page number + 1 in the high word, heap offset
// of the block + 4 in the low word); only a few pages are in memory at once,
// the others live in the pool file. A block is locked to be used through a
// pointer and unlocked afterwards; only unlocked pages leave memory.
#pragma once

#include "platform/kit/files/files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::filters {

// wFlags of a pool.
enum : std::uint16_t {
    kPmfKeepFile = 0x1,  // keep the pool file at close
    kPmfEvictOne = 0x2,  // evict one page at a time
    kPmfGrow = 0x4,      // grow past iMaxTotalPages (up to 65535 pages) instead of failing
};

// Pool error numbers (printed, never the library's last error).
enum : int {
    kPmfErrMemory = 1006,
    kPmfErrCreateFile = 1007,
    kPmfErrFreePage = 1008,
    kPmfErrNoRoom = 1011,
    kPmfErrCache = 1014,
    kPmfErrNullPage = 1016,
    kPmfErrUnlock = 1019,
    kPmfErrHandle = 1021,
    kPmfErrIo = 1022,
    kPmfErrPageSize = 1023,
    kPmfErrMaxPages = 1024,
    kPmfErrCachePages = 1025,
};

constexpr int kPmfPageHeader = 24;    // bytes of a page's header
constexpr int kPmfTableSize = 3072;   // page-table entries kept in the file header
constexpr int kPmfPageLimit = 65535;  // pages a handle's high word can name

struct PMFPageEntry {
    std::uint16_t state = 0xC000;  // bit 0 in cache, bit 1 exists, bits 4..15 slot (0xC00 none)
    std::uint16_t freeBytes = 0;
};

struct PMFPool {
    std::uint16_t wPageSize = 0;
    std::int32_t lPageBlockSize = 0;
    int iMaxTotalPages = 0;
    int iMaxCachePages = 0;
    int iNumPagesInCache = 0;
    int iLastAllocatedPage = 0;
    std::uint16_t wFlags = 0;
    std::uint16_t wHeaderSize = 0;
    std::int32_t hTable = 0;
    std::string szFileName;
    std::string szPoolName;
    kit::File file;
    std::vector<PMFPageEntry> pageTable;
    std::vector<std::unique_ptr<std::uint8_t[]>> cache;  // slots 0..iNumPagesInCache-1
};

// The age counter shared by every pool of the program.
std::uint32_t& PMFAgeCounter();

// The words that name the pool's file in the reason a read failed because
// of it ("Cannot write the converter's work file NAME: REASON").
inline constexpr std::string_view kWorkFileNamed = " the converter's work file ";

// The pool's error lines ("Error: Code=[N]") go to standard output as they
// come. A program whose screen is on the terminal holds them while it shows
// (hold true), so that none lands over it, and lets them out once the
// screen is closed (hold false prints those held, in order).
void PMFHoldErrorLines(bool hold);
// The error lines held so far, taken: a program that says their cause on
// its screen takes them there, so that none is printed after it.
std::string PMFTakeHeldErrorLines();

// Creates a pool; a null file name gives a new temporary file "PMF<n>.TMP"
// (created exclusively, mode 0600). Gives 1, or 0 with the pool out empty.
int PMFCreate(std::unique_ptr<PMFPool>& out, unsigned pageSize, int maxPages, int cachePages, std::uint16_t flags,
              const char* fileName);
// Writes every page and the header, closes and (unless kept) deletes the file.
int PMFClose(std::unique_ptr<PMFPool>& pool);
// A block of at least size bytes; 0 when there is no room.
std::uint32_t PMFAlloc(PMFPool* pool, unsigned size);
int PMFFree(PMFPool* pool, std::uint32_t block);
// Pointer to the block's bytes, null on failure.
std::uint8_t* PMFLock(PMFPool* pool, std::uint32_t block);
int PMFUnlock(PMFPool* pool, std::uint32_t block);
// Prints the header and every existing page on standard output.
void PMFDump(PMFPool* pool);
// Brings page n into the cache (for the dump and tests); gives its memory
// and cache slot, or null.
std::uint8_t* PMFBringPage(PMFPool* pool, int page, int& slot);
// File offset of page n.
std::int64_t PMFPageOffset(const PMFPool& pool, int page);

// Little-endian field access used by the pool and the cell store.
inline std::uint16_t PMFGet16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t PMFGet32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PMFPut16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PMFPut32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace zolm::filters
