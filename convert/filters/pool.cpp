// Page pool: creation, allocation, freeing, locking, the cache and close.
#include "convert/filters/pool.h"

#include "convert/filters/dfile_handle.h"

#include "convert/filters/support.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/files/workfile.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <utility>

namespace zolm::filters {

namespace {

// The pool files a run makes in the temporary directory ("PMF", the
// program's counter, ".TMP"): what a killed run left is swept at the next
// start of any program that converts with the filters.
const kit::ScratchKind kPoolFiles{{"PMF", ".TMP", false, true}};

}  // namespace

namespace {

// Page header fields (offsets in the page).
constexpr int kPageNo = 0, kAge = 2, kLockCount = 6, kAllocCount = 8, kTotalBlocks = 10, kFreeBlocks = 12,
              kFirstFree = 14, kNumFreeBytes = 16;
constexpr std::uint16_t kNone = 0xFFFF;   // end of the free list
constexpr std::uint16_t kInUse = 0xFFFE;  // next word of a block in use
constexpr std::uint16_t kNoSlot = 0xC00;

constexpr std::uint16_t kInCache = 0x1, kExists = 0x2;

// The pool's error lines while a screen holds them (PMFHoldErrorLines): a
// pool failing on every block says the same few lines over and over, so
// only the first kMostHeld are kept.
constexpr std::size_t kMostHeld = 10000;
struct HeldLines {
    std::size_t count = 0;
    bool hold = false;
    std::string lines;
};
HeldLines& Held() {
    static HeldLines held;
    return held;
}

int PoolError(int code) {
    const std::string line = "Error: Code=[" + std::to_string(code) + "]\n";
    if (HeldLines& held = Held(); held.hold) {
        if (held.count++ < kMostHeld) held.lines += line;
        return 0;
    }
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

// Keeps why the pool's work file failed, for the library's caller: its
// name and the system's reason.
int PoolFileError(const PMFPool& pool, int code, const char* what) {
    if (DFileLibrary& lib = DFileLibraryState(); lib.startCount > 0 && lib.client.workFileFailure.empty()) {
        const std::string reason = pool.file.error() != 0 ? pool.file.error_text() : std::strerror(errno);
        lib.client.workFileFailure = std::string("Cannot ") + what + std::string(kWorkFileNamed) +
                                     (pool.szFileName.empty() ? DFileTempDir() : pool.szFileName) + ": " + reason;
    }
    return PoolError(code);
}

int Slot(const PMFPageEntry& e) { return (e.state >> 4) & 0xFFF; }
void SetSlot(PMFPageEntry& e, int slot) { e.state = static_cast<std::uint16_t>((e.state & 0xF) | (slot << 4)); }

std::uint16_t Get(const std::uint8_t* page, int off) { return PMFGet16(page + off); }
void Set(std::uint8_t* page, int off, unsigned v) { PMFPut16(page + off, v); }

int HeapSize(const PMFPool& pool) { return pool.wPageSize + 4; }

void Touch(std::uint8_t* page) {
    auto& age = PMFAgeCounter();
    PMFPut32(page + kAge, age++);
}

bool WritePage(PMFPool& pool, int p, const std::uint8_t* page) {
    const auto n = static_cast<std::size_t>(pool.lPageBlockSize);
    return pool.file.write_at(static_cast<std::uint64_t>(PMFPageOffset(pool, p)), std::as_bytes(std::span(page, n)));
}

// A page short of its block (past the end of the file) is not read.
bool ReadPage(PMFPool& pool, int p, std::uint8_t* page) {
    const auto n = static_cast<std::size_t>(pool.lPageBlockSize);
    const auto got = pool.file.read_at(static_cast<std::uint64_t>(PMFPageOffset(pool, p)),
                                       std::as_writable_bytes(std::span(page, n)));
    return got && *got == n;
}

// Removes the page in cache slot `slot`, writing it to the file first.
bool EvictSlot(PMFPool& pool, int slot) {
    std::uint8_t* page = pool.cache[static_cast<std::size_t>(slot)].get();
    const int p = Get(page, kPageNo);
    if (!WritePage(pool, p, page)) return PoolFileError(pool, kPmfErrIo, "write") != 0;
    pool.cache.erase(pool.cache.begin() + slot);
    --pool.iNumPagesInCache;
    for (int s = slot; s < pool.iNumPagesInCache; ++s)
        SetSlot(pool.pageTable[Get(pool.cache[static_cast<std::size_t>(s)].get(), kPageNo)], s);
    auto& e = pool.pageTable[static_cast<std::size_t>(p)];
    e.state = static_cast<std::uint16_t>((e.state & ~kInCache) | kExists);
    SetSlot(e, kNoSlot);
    return true;
}

// Evicts the oldest unlocked pages: all of them, or one with kPmfEvictOne.
void Evict(PMFPool& pool) {
    for (;;) {
        int best = -1;
        std::uint32_t bestAge = 0;
        for (int s = 0; s < pool.iNumPagesInCache; ++s) {
            const std::uint8_t* page = pool.cache[static_cast<std::size_t>(s)].get();
            if (Get(page, kLockCount) != 0) continue;
            const std::uint32_t age = PMFGet32(page + kAge);
            if (best < 0 || age < bestAge) {
                best = s;
                bestAge = age;
            }
        }
        if (best < 0 || !EvictSlot(pool, best)) return;
        if (pool.wFlags & kPmfEvictOne) return;
    }
}

void MakeFreshPage(const PMFPool& pool, std::uint8_t* page, int p) {
    std::memset(page, 0, static_cast<std::size_t>(pool.lPageBlockSize));
    Set(page, kPageNo, static_cast<unsigned>(p));
    Set(page, kTotalBlocks, 1);
    Set(page, kFreeBlocks, 1);
    Set(page, kFirstFree, 0);
    Set(page, kNumFreeBytes, pool.wPageSize);
    std::uint8_t* heap = page + kPmfPageHeader;
    Set(heap, 0, pool.wPageSize);
    Set(heap, 2, kNone);
}

// Brings page p into the cache; gives its memory or null (error 1014).
std::uint8_t* Bring(PMFPool& pool, int p) {
    if (p < 0 || p >= static_cast<int>(pool.pageTable.size())) return nullptr;
    auto& e = pool.pageTable[static_cast<std::size_t>(p)];
    if (e.state & kInCache) return pool.cache[static_cast<std::size_t>(Slot(e))].get();
    if (pool.iNumPagesInCache >= pool.iMaxCachePages) Evict(pool);
    if (pool.iNumPagesInCache >= pool.iMaxCachePages) {
        PoolError(kPmfErrCache);
        return nullptr;
    }
    auto page = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(pool.lPageBlockSize));
    if (e.state & kExists) {
        if (!ReadPage(pool, p, page.get()) || Get(page.get(), kPageNo) != p) {
            PoolFileError(pool, kPmfErrIo, "read");
            return nullptr;
        }
    } else {
        MakeFreshPage(pool, page.get(), p);
    }
    const int slot = pool.iNumPagesInCache++;
    pool.cache.push_back(std::move(page));
    e.state = static_cast<std::uint16_t>(e.state | kInCache | kExists);
    SetSlot(e, slot);
    std::uint8_t* mem = pool.cache.back().get();
    e.freeBytes = Get(mem, kNumFreeBytes);
    return mem;
}

// Takes a block of s bytes from a cached page; gives the heap offset of its
// header, or -1.
int TryPage(const PMFPool& pool, std::uint8_t* page, unsigned s) {
    if (Get(page, kNumFreeBytes) < s) return -1;
    std::uint8_t* heap = page + kPmfPageHeader;
    const int heapSize = HeapSize(pool);
    int prev = -1;
    int cur = Get(page, kFirstFree) == kNone ? -1 : Get(page, kFirstFree);
    for (int guard = 0; cur >= 0 && guard <= Get(page, kTotalBlocks); ++guard) {
        if (cur + 4 > heapSize) return -1;
        const unsigned size = Get(heap, cur);
        const std::uint16_t next = Get(heap, cur + 2);
        if (size >= s) {
            int taken;
            if (size > s + 4) {
                const unsigned rest = size - s - 4;
                Set(heap, cur, rest);
                taken = cur + 4 + static_cast<int>(rest);
                Set(heap, taken, s);
                Set(heap, taken + 2, kInUse);
                Set(page, kTotalBlocks, Get(page, kTotalBlocks) + 1u);
                Set(page, kNumFreeBytes, Get(page, kNumFreeBytes) - 4u);
            } else {
                if (prev < 0) Set(page, kFirstFree, next);
                else Set(heap, prev + 2, next);
                Set(heap, cur + 2, kInUse);
                Set(page, kFreeBlocks, Get(page, kFreeBlocks) - 1u);
                taken = cur;
            }
            Set(page, kAllocCount, Get(page, kAllocCount) + 1u);
            Set(page, kNumFreeBytes, Get(page, kNumFreeBytes) - Get(heap, taken));
            return taken;
        }
        prev = cur;
        cur = next == kNone ? -1 : next;
    }
    return -1;
}

// Checks a block handle; gives the page number and the block header's heap
// offset.
bool Decode(const PMFPool& pool, std::uint32_t h, int& page, int& off) {
    page = static_cast<int>(h >> 16) - 1;
    off = static_cast<int>(h & 0xFFFF) - 4;
    if (page < 0 || page >= static_cast<int>(pool.pageTable.size())) return false;
    if (!(pool.pageTable[static_cast<std::size_t>(page)].state & kExists)) return false;
    return off >= 0 && off + 4 <= HeapSize(pool);
}

// The page of a block in use, in the cache; null on failure (printed).
std::uint8_t* PageOfBlock(PMFPool* pool, std::uint32_t h, int& off) {
    if (pool == nullptr || h == 0) {
        PoolError(kPmfErrHandle);
        return nullptr;
    }
    int p = 0;
    if (!Decode(*pool, h, p, off)) {
        PoolError(kPmfErrHandle);
        return nullptr;
    }
    std::uint8_t* page = Bring(*pool, p);
    if (page == nullptr) return nullptr;
    const std::uint8_t* heap = page + kPmfPageHeader;
    if (Get(heap, off + 2) != kInUse || off + 4 + Get(heap, off) > HeapSize(*pool)) {
        PoolError(kPmfErrHandle);
        return nullptr;
    }
    return page;
}

}  // namespace

void PMFHoldErrorLines(bool hold) {
    HeldLines& held = Held();
    // A program that ends by exit (a headless key script run out) lets its
    // lines out too: after the screen, which is made later and so goes
    // first.
    if (hold) {
        static const bool at_exit = std::atexit([] { PMFHoldErrorLines(false); }) == 0;
        static_cast<void>(at_exit);
    }
    held.hold = hold;
    if (hold || held.lines.empty()) return;
    std::fputs(held.lines.c_str(), stdout);
    std::fflush(stdout);
    held.lines.clear();
    held.count = 0;
}

std::string PMFTakeHeldErrorLines() {
    HeldLines& held = Held();
    held.count = 0;
    return std::exchange(held.lines, {});
}

std::uint32_t& PMFAgeCounter() {
    static std::uint32_t age = 0;
    return age;
}
// A run that ends takes its held error lines and its pages' ages with it.
static const LibraryReset pool_joins{[] {
    Held() = HeldLines{};
    PMFAgeCounter() = 0;
}};

std::uint8_t* PMFBringPage(PMFPool* pool, int page, int& slot) {
    slot = -1;
    if (pool == nullptr) return nullptr;
    std::uint8_t* mem = Bring(*pool, page);
    if (mem != nullptr) slot = Slot(pool->pageTable[static_cast<std::size_t>(page)]);
    return mem;
}

std::int64_t PMFPageOffset(const PMFPool& pool, int page) {
    return static_cast<std::int64_t>(pool.wHeaderSize) + static_cast<std::int64_t>(page) * pool.lPageBlockSize;
}

int PMFCreate(std::unique_ptr<PMFPool>& out, unsigned pageSize, int maxPages, int cachePages, std::uint16_t flags,
              const char* fileName) {
    out.reset();
    if (pageSize < 1024 || pageSize > 65472) return PoolError(kPmfErrPageSize);
    if (maxPages < 1 || maxPages > kPmfTableSize) return PoolError(kPmfErrMaxPages);
    if (cachePages < 1 || cachePages > kPmfTableSize) return PoolError(kPmfErrCachePages);
    auto pool = std::make_unique<PMFPool>();
    pool->wPageSize = static_cast<std::uint16_t>(pageSize);
    pool->lPageBlockSize = static_cast<std::int32_t>(pageSize) + 28;
    pool->iMaxTotalPages = maxPages;
    pool->iMaxCachePages = cachePages;
    pool->wFlags = flags;
    pool->wHeaderSize = static_cast<std::uint16_t>(cachePages * 4 + 12590);
    pool->pageTable.assign(kPmfTableSize, PMFPageEntry{});
    pool->cache.reserve(static_cast<std::size_t>(cachePages));
    if (fileName == nullptr) {
        // A scratch file: held for as long as the pool lives, so that no
        // start's sweep takes it, and removed on every way out; what a
        // killed run leaves the next start sweeps (kPoolFiles).
        kit::ExitSignalsHeld held;
        pool->file = DFileTempCreate(nullptr, "PMF", ".TMP", pool->szFileName);
        if (pool->file.is_open()) {
            (void)kit::hold_file(pool->file.descriptor());
            kit::remove_at_exit(pool->szFileName);
        }
    } else {
        pool->szFileName = fileName;
        (void)pool->file.open_path(fileName, kit::Access::create_new);
    }
    if (!pool->file.is_open()) return PoolFileError(*pool, kPmfErrCreateFile, "make");
    out = std::move(pool);
    return 1;
}

std::uint32_t PMFAlloc(PMFPool* pool, unsigned size) {
    if (pool == nullptr) return PoolError(kPmfErrHandle);
    unsigned s = size < 4 ? 4 : (size + 3) & ~3u;
    if (s > pool->wPageSize) return 0;
    int page = -1, off = -1;
    // The page of the last allocation, then every cached page.
    {
        const auto& e = pool->pageTable[static_cast<std::size_t>(pool->iLastAllocatedPage)];
        if (e.state & kInCache) {
            std::uint8_t* mem = pool->cache[static_cast<std::size_t>(Slot(e))].get();
            if ((off = TryPage(*pool, mem, s)) >= 0) page = pool->iLastAllocatedPage;
        }
    }
    for (int slot = 0; page < 0 && slot < pool->iNumPagesInCache; ++slot) {
        std::uint8_t* mem = pool->cache[static_cast<std::size_t>(slot)].get();
        if ((off = TryPage(*pool, mem, s)) >= 0) page = Get(mem, kPageNo);
    }
    // Then pages outside the cache that are new or have room by the table.
    const int limit = (pool->wFlags & kPmfGrow) ? kPmfPageLimit : pool->iMaxTotalPages;
    for (int p = 0; page < 0 && p < limit; ++p) {
        if (p >= static_cast<int>(pool->pageTable.size())) pool->pageTable.resize(static_cast<std::size_t>(p) + 1);
        const auto& e = pool->pageTable[static_cast<std::size_t>(p)];
        if (e.state & kInCache) continue;
        if ((e.state & kExists) && e.freeBytes < s) continue;
        std::uint8_t* mem = Bring(*pool, p);
        if (mem == nullptr) return PoolError(kPmfErrCache);
        if (p >= pool->iMaxTotalPages) pool->iMaxTotalPages = p + 1;
        if ((off = TryPage(*pool, mem, s)) >= 0) page = p;
        else pool->pageTable[static_cast<std::size_t>(p)].freeBytes = Get(mem, kNumFreeBytes);
    }
    if (page < 0) return PoolError(kPmfErrNoRoom);
    auto& e = pool->pageTable[static_cast<std::size_t>(page)];
    std::uint8_t* mem = pool->cache[static_cast<std::size_t>(Slot(e))].get();
    Touch(mem);
    e.freeBytes = Get(mem, kNumFreeBytes);
    pool->iLastAllocatedPage = page;
    return (static_cast<std::uint32_t>(page + 1) << 16) | static_cast<std::uint32_t>(off + 4);
}

int PMFFree(PMFPool* pool, std::uint32_t block) {
    int off = 0;
    std::uint8_t* page = PageOfBlock(pool, block, off);
    if (page == nullptr) return 0;
    Touch(page);
    std::uint8_t* heap = page + kPmfPageHeader;
    Set(page, kNumFreeBytes, Get(page, kNumFreeBytes) + Get(heap, off));
    Set(page, kAllocCount, Get(page, kAllocCount) - 1u);
    Set(page, kFreeBlocks, Get(page, kFreeBlocks) + 1u);
    // Insert in offset order.
    const std::uint16_t first = Get(page, kFirstFree);
    int prev = -1;
    if (first == kNone || off < first) {
        Set(heap, off + 2, first);
        Set(page, kFirstFree, static_cast<unsigned>(off));
    } else {
        prev = first;
        for (int guard = 0; guard <= Get(page, kTotalBlocks); ++guard) {
            const std::uint16_t next = Get(heap, prev + 2);
            if (next == kNone || next > off) break;
            prev = next;
        }
        Set(heap, off + 2, Get(heap, prev + 2));
        Set(heap, prev + 2, static_cast<unsigned>(off));
    }
    // Join touching neighbours: the block before it, the freed block and the
    // block after it.
    auto joinNext = [&](int at) {
        const std::uint16_t next = Get(heap, at + 2);
        if (next == kNone || at + 4 + Get(heap, at) != next) return false;
        Set(heap, at, Get(heap, at) + Get(heap, next) + 4u);
        Set(heap, at + 2, Get(heap, next + 2));
        Set(page, kNumFreeBytes, Get(page, kNumFreeBytes) + 4u);
        Set(page, kFreeBlocks, Get(page, kFreeBlocks) - 1u);
        Set(page, kTotalBlocks, Get(page, kTotalBlocks) - 1u);
        return true;
    };
    int start = off;
    if (prev >= 0 && joinNext(prev)) start = prev;
    joinNext(start);
    pool->pageTable[static_cast<std::size_t>(Get(page, kPageNo))].freeBytes = Get(page, kNumFreeBytes);
    return 1;
}

std::uint8_t* PMFLock(PMFPool* pool, std::uint32_t block) {
    int off = 0;
    std::uint8_t* page = PageOfBlock(pool, block, off);
    if (page == nullptr) return nullptr;
    Touch(page);
    Set(page, kLockCount, Get(page, kLockCount) + 1u);
    return page + kPmfPageHeader + off + 4;
}

int PMFUnlock(PMFPool* pool, std::uint32_t block) {
    int off = 0;
    std::uint8_t* page = PageOfBlock(pool, block, off);
    if (page == nullptr) return 0;
    Touch(page);
    if (Get(page, kLockCount) == 0) return PoolError(kPmfErrUnlock);
    Set(page, kLockCount, Get(page, kLockCount) - 1u);
    return 1;
}

int PMFClose(std::unique_ptr<PMFPool>& pool) {
    if (!pool) return PoolError(kPmfErrHandle);
    int ok = 1;
    while (pool->iNumPagesInCache > 0)
        if (!EvictSlot(*pool, pool->iNumPagesInCache - 1)) {
            ok = 0;
            break;
        }
    // The header: its fields, the first 3072 page-table entries, and the
    // (empty) cache slots.
    std::vector<std::uint8_t> h(pool->wHeaderSize, 0);
    std::uint8_t* p = h.data();
    PMFPut16(p + 0, pool->wPageSize);
    PMFPut32(p + 2, static_cast<std::uint32_t>(pool->lPageBlockSize));
    PMFPut16(p + 6, static_cast<std::uint32_t>(std::min(pool->iMaxTotalPages, 0xFFFF)));
    PMFPut16(p + 8, static_cast<std::uint32_t>(pool->iMaxCachePages));
    PMFPut16(p + 10, static_cast<std::uint32_t>(pool->iNumPagesInCache));
    PMFPut16(p + 12, static_cast<std::uint32_t>(pool->iLastAllocatedPage));
    PMFPut16(p + 14, pool->wFlags);
    PMFPut16(p + 16, pool->wHeaderSize);
    PMFPut32(p + 18, static_cast<std::uint32_t>(pool->hTable));
    std::memcpy(p + 22, pool->szFileName.c_str(), std::min<std::size_t>(pool->szFileName.size(), 255));
    std::memcpy(p + 278, pool->szPoolName.c_str(), std::min<std::size_t>(pool->szPoolName.size(), 15));
    for (int i = 0; i < kPmfTableSize; ++i) {
        PMFPut16(p + 302 + 4 * i, pool->pageTable[static_cast<std::size_t>(i)].state);
        PMFPut16(p + 304 + 4 * i, pool->pageTable[static_cast<std::size_t>(i)].freeBytes);
    }
    if (!pool->file.write_at(0, std::as_bytes(std::span(h)))) ok = 0;
    pool->file.close();
    if (!(pool->wFlags & kPmfKeepFile)) ::unlink(pool->szFileName.c_str());
    kit::keep_at_exit(pool->szFileName);
    pool.reset();
    return ok;
}

}  // namespace zolm::filters
