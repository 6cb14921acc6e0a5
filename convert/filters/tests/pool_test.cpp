/*
 * Tests for a file-backed page pool and the sparse array and cell index built on it. PMFCreate
 * sets the page size, the page limit and the cache size, and it opens a temporary file under
 * TMPDIR. A handle from PMFAlloc holds the page number plus one in its upper 16 bits and the
 * block's data offset in its lower 16 bits. PMFLock and PMFUnlock bracket each access to a block's
 * bytes. Cached pages are written back to fixed offsets in the file, and failures print "Error:
 * Code=[n]" to stdout.
 */
#include "convert/filters/pool.h"
#include "convert/filters/store.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <random>

namespace zolm::filters {
namespace {

using test::ScratchDir;

// Returns whatever f printed to stdout, so a test can assert the exact error line, or an empty
// string when the call stays silent.
std::string Captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// Reads a 16-bit field of a page's header by bringing the page into the cache. 0xDEAD only marks a
// page that could not be brought in.
std::uint16_t PageField(PMFPool* pool, int page, int offset) {
    int slot = -1;
    const std::uint8_t* p = PMFBringPage(pool, page, slot);
    return p ? PMFGet16(p + offset) : 0xDEAD;
}

// Byte offsets of three counters in each page's header.
constexpr int kFreeBytes = 16, kFreeBlocks = 12, kTotalBlocks = 10;

TEST(Pool, BlockSizesSplitAndMerge) {
    ScratchDir dir;
    std::unique_ptr<PMFPool> pool;
    // Page size 1024, at most 4 pages and 2 cached. The header size grows by 2 bytes for each page
    // allowed.
    ASSERT_EQ(PMFCreate(pool, 1024, 4, 2, 0, nullptr), 1);
    EXPECT_EQ(pool->lPageBlockSize, 1052);
    EXPECT_EQ(pool->wHeaderSize, 2 * 4 + 12590);
    const std::uint32_t a = PMFAlloc(pool.get(), 1);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(a >> 16, 1u);                                     // page 0
    // A 1-byte request takes a 4-byte block plus a 4-byte header, so 1024 - 8 free bytes remain.
    EXPECT_EQ(PageField(pool.get(), 0, kFreeBytes), 1024 - 8);  // a 4-byte block and its header
    // Blocks are carved from the end of the free block.
    EXPECT_EQ(a & 0xFFFF, 1028u - 4);
    // 10 bytes round up to 12. This block ends at a's 4-byte header, so its data starts 4 + 12
    // bytes lower.
    const std::uint32_t b = PMFAlloc(pool.get(), 10);
    EXPECT_EQ(b & 0xFFFF, (a & 0xFFFF) - 4 - 12);
    // A request larger than the page fails silently, unlike the coded errors below.
    EXPECT_EQ(Captured([&] { EXPECT_EQ(PMFAlloc(pool.get(), 1025), 0u); }), "");
    ASSERT_EQ(PMFFree(pool.get(), a), 1);
    ASSERT_EQ(PMFFree(pool.get(), b), 1);
    // One free block covers the page again, headers included.
    EXPECT_EQ(PageField(pool.get(), 0, kFreeBytes), 1024);
    EXPECT_EQ(PageField(pool.get(), 0, kFreeBlocks), 1);
    EXPECT_EQ(PageField(pool.get(), 0, kTotalBlocks), 1);
    // Freeing the same handle twice is refused with code 1021.
    EXPECT_EQ(Captured([&] { EXPECT_EQ(PMFFree(pool.get(), a), 0); }), "Error: Code=[1021]\n");
    EXPECT_EQ(PMFClose(pool), 1);
}

TEST(Pool, ErrorsArePrinted) {
    ScratchDir dir;
    // The temporary directory this test names is given back at its end.
    struct KeepTmpdir {
        // The value is copied at once because setenv may invalidate the pointer that getenv
        // returned.
        const char* was = std::getenv("TMPDIR");
        std::string value = was ? was : "";
        ~KeepTmpdir() {
            if (was) ::setenv("TMPDIR", value.c_str(), 1);
            else ::unsetenv("TMPDIR");
        }
    } keep;
    std::unique_ptr<PMFPool> pool;
    const struct {
        unsigned pageSize;
        int maxPages, cachePages;
        const char* text;
    } bad[] = {
        {1023, 10, 2, "Error: Code=[1023]\n"}, {65473, 10, 2, "Error: Code=[1023]\n"},
        {1024, 0, 2, "Error: Code=[1024]\n"},  {1024, 3073, 2, "Error: Code=[1024]\n"},
        {1024, 10, 0, "Error: Code=[1025]\n"}, {1024, 10, 3073, "Error: Code=[1025]\n"},
    };
    // Each row sits just outside an accepted range: a page size of 1024 and a page limit of 3072
    // are used elsewhere. On failure the unique_ptr must stay empty.
    for (const auto& c : bad) {
        EXPECT_EQ(Captured([&] { EXPECT_EQ(PMFCreate(pool, c.pageSize, c.maxPages, c.cachePages, 0, nullptr), 0); }),
                  c.text);
        EXPECT_FALSE(pool);
    }
    // A temporary directory where no file can be made (even by root).
    ::setenv("TMPDIR", "/proc", 1);
    // With TMPDIR pointed at /proc the pool file cannot be created, giving code 1007.
    EXPECT_EQ(Captured([&] { EXPECT_EQ(PMFCreate(pool, 1024, 1, 1, 0, nullptr), 0); }), "Error: Code=[1007]\n");
    ::setenv("TMPDIR", dir.path().c_str(), 1);

    ASSERT_EQ(PMFCreate(pool, 1024, 1, 1, 0, nullptr), 1);
    const std::uint32_t whole = PMFAlloc(pool.get(), 1024);
    ASSERT_NE(whole, 0u);
    // One page is allowed and it is full, and kPmfGrow is not set, so the allocation fails with
    // 1011.
    EXPECT_EQ(Captured([&] { EXPECT_EQ(PMFAlloc(pool.get(), 4), 0u); }), "Error: Code=[1011]\n");
    // Unlocking a block that was never locked gives code 1019.
    EXPECT_EQ(Captured([&] { EXPECT_EQ(PMFUnlock(pool.get(), whole), 0); }), "Error: Code=[1019]\n");
    EXPECT_EQ(Captured([&] { EXPECT_EQ(PMFLock(pool.get(), 0), nullptr); }), "Error: Code=[1021]\n");
    // The upper half names a page far beyond the single page this pool has. Like handle 0 and a
    // null pool, this gives code 1021.
    EXPECT_EQ(Captured([&] { EXPECT_EQ(PMFLock(pool.get(), 0x00400010), nullptr); }), "Error: Code=[1021]\n");
    EXPECT_EQ(Captured([&] { EXPECT_EQ(PMFLock(nullptr, whole), nullptr); }), "Error: Code=[1021]\n");
    PMFClose(pool);
}

TEST(Pool, PagesGoToTheirFileOffsets) {
    ScratchDir dir;
    std::unique_ptr<PMFPool> pool;
    // kPmfKeepFile leaves the file on disk after PMFClose, so its layout can be read back.
    ASSERT_EQ(PMFCreate(pool, 1024, 8, 1, kPmfKeepFile, nullptr), 1);
    const std::string name = pool->szFileName;
    EXPECT_EQ(name.rfind(dir.path() + "/PMF", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
    std::vector<std::uint32_t> blocks;
    for (int page = 0; page < 3; ++page) {
        // A 1024-byte request fills a page, so the three blocks land on pages 0, 1 and 2 (handle
        // pages 1, 2 and 3).
        const std::uint32_t h = PMFAlloc(pool.get(), 1024);  // fills a page
        ASSERT_EQ(h >> 16, static_cast<std::uint32_t>(page + 1));
        std::uint8_t* p = PMFLock(pool.get(), h);
        ASSERT_NE(p, nullptr);
        std::memset(p, 'A' + page, 1024);
        PMFUnlock(pool.get(), h);
        blocks.push_back(h);
    }
    const std::int64_t header = pool->wHeaderSize, pageBytes = pool->lPageBlockSize;
    EXPECT_EQ(PMFPageOffset(*pool, 2), header + 2 * pageBytes);
    ASSERT_EQ(PMFClose(pool), 1);
    const std::string file = [&] {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Page n is written at header + n * lPageBlockSize. The file begins with the page size as a
    // little-endian 16-bit value.
    ASSERT_EQ(static_cast<std::int64_t>(file.size()), header + 3 * pageBytes);
    EXPECT_EQ(static_cast<std::uint8_t>(file[0]) | (static_cast<std::uint8_t>(file[1]) << 8), 1024);
    for (int page = 0; page < 3; ++page) {
        const std::size_t at = static_cast<std::size_t>(header + page * pageBytes);
        EXPECT_EQ(file[at], page);                 // iPageNo
        // Each page has a 24-byte page header, and the block's data follows its own 4-byte header.
        EXPECT_EQ(file[at + 24 + 4], 'A' + page);  // the block's first byte
        EXPECT_EQ(file[at + 24 + 4 + 1023], 'A' + page);
    }
    ::unlink(name.c_str());
}

TEST(Pool, CloseDeletesItsFileAndGrowsWhenAllowed) {
    ScratchDir dir;
    std::unique_ptr<PMFPool> pool;
    // kPmfGrow lets the page limit rise past 1: five whole-page allocations leave iMaxTotalPages
    // at 5.
    ASSERT_EQ(PMFCreate(pool, 1024, 1, 1, kPmfGrow, nullptr), 1);
    EXPECT_EQ(dir.count(), 1);
    for (int i = 0; i < 5; ++i) EXPECT_NE(PMFAlloc(pool.get(), 1024), 0u) << i;
    EXPECT_EQ(pool->iMaxTotalPages, 5);
    PMFClose(pool);
    // Without kPmfKeepFile, closing removes the pool's file from the directory.
    EXPECT_EQ(dir.count(), 0);
}

TEST(Pool, RandomSequenceKeepsContentsAcrossEvictions) {
    ScratchDir dir;
    std::unique_ptr<PMFPool> pool;
    // Only 3 pages may be cached, so pages are evicted and read back throughout. The fixed seed
    // makes any failure repeat.
    ASSERT_EQ(PMFCreate(pool, 1024, 3072, 3, 0, nullptr), 1);
    std::mt19937 rng(12345);
    std::map<std::uint32_t, std::vector<std::uint8_t>> model;
    std::uint32_t held = 0;  // one block kept locked over many steps
    const auto check = [&](std::uint32_t h) {
        const std::uint8_t* p = PMFLock(pool.get(), h);
        ASSERT_NE(p, nullptr);
        const auto& want = model.at(h);
        EXPECT_EQ(std::memcmp(p, want.data(), want.size()), 0) << "block " << std::hex << h;
        PMFUnlock(pool.get(), h);
    };
    for (int step = 0; step < 20000; ++step) {
        const int op = static_cast<int>(rng() % 10);
        // Operations 0–4 allocate (as does any step with nothing to choose), 5–6 free, 7–8 verify
        // and 9 moves the long-held lock.
        if (op < 5 || model.empty()) {
            const unsigned size = 1 + rng() % 300;
            const std::uint32_t h = PMFAlloc(pool.get(), size);
            ASSERT_NE(h, 0u);
            // A handle still in the model being returned again would mean two live blocks share
            // storage.
            ASSERT_EQ(model.count(h), 0u) << "handle given twice";
            std::vector<std::uint8_t> bytes(size);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
            std::uint8_t* p = PMFLock(pool.get(), h);
            ASSERT_NE(p, nullptr);
            std::memcpy(p, bytes.data(), size);
            PMFUnlock(pool.get(), h);
            model[h] = std::move(bytes);
        } else {
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            const std::uint32_t h = it->first;
            // The held block is never freed. When it is drawn for freeing, it is only checked.
            if (op < 7 && h != held) {
                check(h);
                ASSERT_EQ(PMFFree(pool.get(), h), 1);
                model.erase(it);
            } else if (op < 9) {
                check(h);
            } else {
                if (held != 0) PMFUnlock(pool.get(), held);
                held = PMFLock(pool.get(), h) != nullptr ? h : 0;
            }
        }
    }
    if (held != 0) PMFUnlock(pool.get(), held);
    // More pages in the table than cache slots proves that evictions took place.
    EXPECT_GT(pool->pageTable.size(), 3u);
    for (const auto& [h, bytes] : model) check(h);
    PMFClose(pool);
}

TEST(Pool, Dump) {
    ScratchDir dir;
    std::unique_ptr<PMFPool> pool;
    ASSERT_EQ(PMFCreate(pool, 1024, 2, 2, 0, nullptr), 1);
    // a is carved from the end of the page (data at 1020). The second block goes just below it.
    const std::uint32_t a = PMFAlloc(pool.get(), 8);
    PMFAlloc(pool.get(), 8);
    PMFFree(pool.get(), a);
    const std::string out = Captured([&] { PMFDump(pool.get()); });
    // After freeing a, the free list runs from offset 0 to 1016. The in-use block at 1004 keeps
    // the two free blocks from merging. Each Total is Size + 4, and Next is -2 for an in-use block
    // and -1 for the last free one.
    for (const char* line : {"wPageSize           = 1024\n", "iMaxCachePages      = 2\n", "wFlags              = 0\n",
                             "[0] iPageNo=0 iCacheNo=0\n", "\tPage Walk Full Heap:\n",
                             "BNo=[0] FREE      Offset=[    0] Size=[ 1000] Next=[ 1016] Total=[ 1004]\n",
                             "BNo=[1] INUSE     Offset=[ 1004] Size=[    8] Next=[   -2] Total=[   12]\n",
                             "BNo=[2] LAST FREE Offset=[ 1016] Size=[    8] Next=[   -1] Total=[   12]\n",
                             "\tPage Walk Free Heap:\nFREE      Offset=[    0]"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    PMFClose(pool);
}

}  // namespace
}  // namespace zolm::filters

namespace zolm::filters {
namespace {

TEST(SparseArray, LeavesChildrenAndFaults) {
    test::ScratchDir dir;
    std::unique_ptr<PMFPool> pool;
    ASSERT_EQ(PMFCreate(pool, 8000, 100, 4, 0, nullptr), 1);
    // A fan-out of 0 or above 4096 makes creation fail and return handle 0.
    EXPECT_EQ(DFileArrayCreate(pool.get(), 100, 0), 0u);
    EXPECT_EQ(DFileArrayCreate(pool.get(), 100, 4097), 0u);
    // A fan-out above the capacity is cut to it: a leaf of 10 entries.
    const std::uint32_t leaf = DFileArrayCreate(pool.get(), 10, 20);
    ASSERT_NE(leaf, 0u);
    const std::uint8_t* p = PMFLock(pool.get(), leaf);
    EXPECT_EQ(PMFGet32(p), 10u);
    // The 16-bit value 4 bytes before the data is the block size: 4 bytes per entry plus 12.
    EXPECT_EQ(PMFGet16(p - 4), 10 * 4 + 12);  // block size
    PMFUnlock(pool.get(), leaf);
    EXPECT_EQ(DFileArraySet(pool.get(), leaf, 9, 77), leaf);
    EXPECT_EQ(DFileArrayGet(pool.get(), leaf, 9), 77u);
    // fatalPrint = 1 sends fatal errors to stderr only for the two calls below. It is reset
    // afterwards.
    DFileSupportState().fatalPrint = 1;
    testing::internal::CaptureStderr();
    // Index 10 is one past a 10-entry leaf, giving code 1013. Reading through handle 0 gives 1010.
    EXPECT_EQ(DFileArraySet(pool.get(), leaf, 10, 1), 0u);
    EXPECT_EQ(DFileArrayGet(pool.get(), 0, 1), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "FATAL ERROR = FILE=[] LINE=[0] CODE=[1013]\nFATAL ERROR = FILE=[] LINE=[0] CODE=[1010]\n");
    DFileSupportState().fatalPrint = 0;
    DFileArrayFree(pool.get(), leaf);

    // The cell index: children appear on the way and all go at the end.
    const std::uint32_t rows = DFileArrayCreate(pool.get(), 65536, 256);
    ASSERT_NE(rows, 0u);
    // Rows and columns on both sides of 256 and 16 force child nodes to be made. Each value is
    // offset by 1, since 0 reads back as unset.
    for (std::uint32_t r : {0u, 255u, 256u, 65535u})
        for (std::uint32_t c : {0u, 15u, 16u, 255u})
            ASSERT_EQ(DFileIndexSet(pool.get(), rows, r, c, r * 1000 + c + 1), 1);
    // Row 65535, column 255 holds 65535 * 1000 + 255 + 1.
    EXPECT_EQ(DFileIndexGet(pool.get(), rows, 65535, 255), 65535u * 1000 + 256);
    EXPECT_EQ(DFileIndexGet(pool.get(), rows, 256, 16), 256u * 1000 + 17);
    EXPECT_EQ(DFileIndexGet(pool.get(), rows, 257, 16), 0u);
    EXPECT_EQ(DFileIndexGet(pool.get(), rows, 256, 17), 0u);
    // Row 65536 is past the 65536 rows created, so the read yields 0.
    EXPECT_EQ(DFileIndexGet(pool.get(), rows, 65536, 0), 0u);
    DFileIndexFree(pool.get(), rows);
    int slot = 0;
    // After DFileIndexFree, page 0's header counts no block in use, so every child was freed.
    EXPECT_EQ(PMFGet16(PMFBringPage(pool.get(), 0, slot) + 8), 0);  // no block left in use
    PMFClose(pool);
}

}  // namespace
}  // namespace zolm::filters
