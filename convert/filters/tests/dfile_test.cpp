/*
 * Tests for the DFile handle interface, run against a registered test filter with code "TSTF"
 * whose files start with "TST" and hold "row col value" lines, where a text value starts with a
 * quote. The Interface fixture starts the library and registers the filter. Its Open helper writes
 * a scratch file and opens it for reading. The tests cover cursor reads, direct cell stores into
 * the page pool, writes that reach the target only at close, error printing and callbacks, marks
 * and ranges, pool growth, and the reset of library-wide state.
 */
#include "convert/filters/dfile.h"
#include "convert/filters/pool.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/files/tests/file_kinds.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>

namespace zolm::filters {
namespace {

using test::Started;

class Interface : public Started {
protected:
    // The base setup runs first so that the filter is registered on a started library, the same
    // order the reset test follows by hand.
    void SetUp() override {
        Started::SetUp();
        test::RegisterTestFilter();
    }
    // Failure is reported through EXPECT_EQ and does not abort the test, so callers get nullptr
    // back and check it themselves with ASSERT_NE.
    DFileHandle* Open(const std::string& content, std::uint32_t flags = 0) {
        dir.write("in.tst", content);
        DFileHandle* h = nullptr;
        EXPECT_EQ(DFileOpenRead(&h, dir.file("in.tst").c_str(), "TSTF", flags), 1);
        return h;
    }
};

TEST_F(Interface, ReadCellsThroughTheCursor) {
    // The cells sit at (0,0), (0,2) and (2,1), so each dimension is its highest index plus one: 3
    // rows by 3 columns.
    DFileHandle* h = Open("TST\n0 0 1.5\n0 2 'hello\n2 1 -3\n");
    ASSERT_NE(h, nullptr);
    // row and col start at 9, not 0, so the cursor check below proves that DFileGetCursor wrote
    // both of them.
    std::uint32_t rows = 0, cols = 0, row = 9, col = 9;
    int used = 0, type = 0;
    DFileGetDimensions(h, &rows, &cols, &used);
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(cols, 3u);
    EXPECT_EQ(used, 1);
    DFileGetCursor(h, &row, &col, nullptr);
    // Both values are unsigned, so the sum is 0 only when both coordinates are 0.
    EXPECT_EQ(row + col, 0u);
    double v = 0;
    EXPECT_EQ(DFileCellGetDouble(h, &v), 1);  // the cursor stands on (0, 0) after open
    EXPECT_EQ(v, 1.5);
    char text[600];
    ASSERT_EQ(DFileSetCursor(h, 0, 2, 0), 1);
    // A buffer size of 3 holds two characters and the terminator, so "hello" comes back as "he"
    // and the call still succeeds.
    EXPECT_EQ(DFileCellGetText(h, text, 3), 1);
    EXPECT_STREQ(text, "he");
    EXPECT_EQ(DFileCellGetAsText(h, text, sizeof text), 1);
    EXPECT_STREQ(text, "hello");
    // An empty position inside the dimensions.
    ASSERT_EQ(DFileSetCursor(h, 1, 1, 0), 1);
    DFileCellGetAttributes(h, &type, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, kCellEmpty);
    // An empty cell inside the dimensions fails an integer read and sets error 162, unlike the
    // cursor move out of range below.
    EXPECT_EQ(DFileCellGetInteger(h, nullptr), 0);
    EXPECT_EQ(LastError(), 162);
    // Outside the dimensions: 0 without an error number; the cursor moved.
    DFileClearError();
    // Row 3 is one past the 3 rows. The call returns 0 but sets no error number, and the cursor
    // still moves there.
    EXPECT_EQ(DFileSetCursor(h, 3, 0, 0), 0);
    EXPECT_EQ(LastError(), 0);
    DFileGetCursor(h, &row, &col, nullptr);
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(DFileSetCursor(h, 0, 3, 0), 0);
    // Columns keep their numbered names.
    char name[20];
    // Column 2 lies inside the columns, so it reports its generated name and type 0.
    ASSERT_EQ(DFileColGetAttributes(h, 2, &type, nullptr, nullptr, nullptr, name, sizeof name), 1);
    EXPECT_STREQ(name, "COL2");
    EXPECT_EQ(type, 0);
    // Column 5 is past the 3 columns in use but sets no error. Column 300 gets error 70, the same
    // number StoreEdges gets for a store at column 256.
    EXPECT_EQ(DFileColGetAttributes(h, 5, nullptr, nullptr, nullptr, nullptr, name, sizeof name), 0);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(DFileColGetAttributes(h, 300, nullptr, nullptr, nullptr, nullptr, name, sizeof name), 0);
    EXPECT_EQ(LastError(), 70);
    char file[256], filter[32], code[32];
    std::uint32_t flags = 0;
    // A read open with flags 0 reports kOpenRead | kOpenReg20, along with the path, the filter
    // name and the format code given at open.
    DFileGetFilter1(h, file, filter, code, &flags);
    EXPECT_EQ(file, dir.file("in.tst"));
    EXPECT_STREQ(filter, "TST");
    EXPECT_STREQ(code, "TSTF");
    EXPECT_EQ(flags, kOpenRead | kOpenReg20);
    EXPECT_EQ(DFileGetFilterNumber(h), 6);
    EXPECT_EQ(DFileClose(h), 1);
}

// DFileStoreCell writes into the pool without going through the cursor, and it widens the
// dimensions to cover each cell it stores.
TEST_F(Interface, StoreEdges) {
    DFileHandle* h = Open("TST\n");
    ASSERT_NE(h, nullptr);
    DFileCell c;
    // Row 63999 and column 255 give dimensions of 64000 by 256.
    c.row = 63999;
    c.column = 255;
    c.type = kCellEmpty;
    c.flags = kFmtDateDMY;
    ASSERT_EQ(DFileStoreCell(h, c), 1);
    std::uint32_t rows = 0, cols = 0;
    DFileGetDimensions(h, &rows, &cols, nullptr);
    EXPECT_EQ(rows, 64000u);
    EXPECT_EQ(cols, 256u);
    DFileCell back;
    back.row = 63999;
    back.column = 255;
    ASSERT_EQ(DFileLoadCell(h, back), 1);
    EXPECT_EQ(back.type, kCellEmpty);
    EXPECT_EQ(back.flags, kFmtDateDMY);  // formats of empty cells are kept
    // The last row counts at full width.
    c.row = 65535;
    ASSERT_EQ(DFileStoreCell(h, c), 1);
    DFileGetDimensions(h, &rows, nullptr, nullptr);
    EXPECT_EQ(rows, 65536u);
    // Column 256 is one past the widest column, so the store is refused with error 70.
    c.column = 256;
    EXPECT_EQ(DFileStoreCell(h, c), 0);
    EXPECT_EQ(LastError(), 70);
    // Storing a text twice leaves one text block.
    c = DFileCell{};
    c.type = kCellText;
    std::strcpy(c.text, "first text");
    ASSERT_EQ(DFileStoreCell(h, c), 1);
    // Reads a 16-bit count at offset 8 of pool page 0. The checks use it only relative to its
    // value after the first text, not as an absolute number.
    const auto blocksInUse = [&] {
        int slot = 0;
        return PMFGet16(PMFBringPage(h->pool.get(), 0, slot) + 8);  // wAllocCount
    };
    const auto blocksAfterOne = blocksInUse();
    std::strcpy(c.text, "other text");
    ASSERT_EQ(DFileStoreCell(h, c), 1);
    // A second text in the same cell leaves the count unchanged, so the cell never holds two text
    // blocks.
    EXPECT_EQ(blocksInUse(), blocksAfterOne);
    // Assigning c to back copies the row and column that DFileLoadCell looks up.
    ASSERT_EQ(DFileLoadCell(h, back = c), 1);
    EXPECT_STREQ(back.text, "other text");
    // A number replacing a text frees the text too.
    c.type = kCellDouble;
    c.doubleValue = 2;
    ASSERT_EQ(DFileStoreCell(h, c), 1);
    // Turning the cell into a double lowers the count by one, so the text block is released.
    EXPECT_EQ(blocksInUse(), blocksAfterOne - 1);
    DFileClose(h);
}

TEST_F(Interface, WriteAtCloseAndKeepTheOldFileOnFailure) {
    const std::string target = dir.file("out.tst");
    dir.write("out.tst", "old contents");
    DFileHandle* h = nullptr;
    // The lowercase code "tstf" opens the same filter whose "TST" output is checked below.
    ASSERT_EQ(DFileOpenWrite(&h, target.c_str(), "tstf", 0), 1);
    // Shrinking after enlarging succeeds, and only the two cells set below are written.
    EXPECT_EQ(DFileSetDimensions(h, 64000, 256, 1), 1);
    EXPECT_EQ(DFileSetDimensions(h, 2, 2, 1), 1);
    DFileSetCursor(h, 0, 0, 0);
    DFileCellSetAttributes(h, kCellDouble, 8, 2, kFmtFixed);
    DFileCellSetDouble(h, 2.5);
    DFileSetCursor(h, 1, 1, 0);
    DFileCellSetAttributes(h, kCellText, 8, 0, 0);
    DFileCellSetText(h, "xy");
    EXPECT_EQ(dir.read("out.tst"), "old contents");  // nothing written before close
    EXPECT_EQ(DFileClose(h), 1);
    EXPECT_EQ(dir.read("out.tst"), "TST\n0 0 2.5\n1 1 'xy\n");
    // A count of 1 shows that no pool or temporary file remains beside the output.
    EXPECT_EQ(dir.count(), 1);

    // The text "FAIL" makes the test filter's writer fail with error 123, as a FAIL line does for
    // its reader.
    ASSERT_EQ(DFileOpenWrite(&h, target.c_str(), "TSTF", 0), 1);
    DFileSetCursor(h, 0, 0, 0);
    DFileCellSetAttributes(h, kCellText, 8, 0, 0);
    DFileCellSetText(h, "FAIL");
    EXPECT_EQ(DFileClose(h), 0);  // a failed writer fails the close; its error is the last error
    EXPECT_EQ(LastError(), 123);
    // The target keeps the contents from the first successful close.
    EXPECT_EQ(dir.read("out.tst"), "TST\n0 0 2.5\n1 1 'xy\n");
    EXPECT_EQ(dir.count(), 1);
}

// A write that cannot be finished is a failed close: the target keeps its
// old contents and the temporary file beside it is gone.
TEST_F(Interface, FailedWriteOrRenameFailsTheCloseAndKeepsTheTarget) {
    // Ten rows of "r 0 'xxxxxxxxxx": far more than the 16 bytes a small
    // file-size limit lets through.
    const auto fill = [](DFileHandle* h) {
        for (std::uint32_t r = 0; r < 10; ++r) {
            DFileSetCursor(h, r, 0, 0);
            DFileCellSetAttributes(h, kCellText, 10, 0, 0);
            DFileCellSetText(h, "xxxxxxxxxx");
        }
    };
    struct Case {
        const char* what;
        bool targetIsDirectory;
        bool limitFileSize;
    };
    for (const Case& c : {Case{"a directory is never written", true, false},
                          Case{"writes beyond the file-size limit fail", false, true}}) {
        SCOPED_TRACE(c.what);
        test::ScratchDir d;
        const std::string target = d.file("out.tst");
        if (c.targetIsDirectory) {
            // A directory with one file inside lets the test check afterwards that its contents
            // were never touched.
            ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
            d.write("out.tst/inside", "old contents");
        } else {
            d.write("out.tst", "old contents");
        }
        DFileHandle* h = nullptr;
        if (c.targetIsDirectory) {
            // Refused at the open, before anything is written.
            EXPECT_EQ(DFileOpenWrite(&h, target.c_str(), "TSTF", 0), 0);
            EXPECT_EQ(LastError(), kErrOpen);
            EXPECT_EQ(d.read("out.tst/inside"), "old contents");
            EXPECT_EQ(d.count(), 1);
            continue;
        }
        ASSERT_EQ(DFileOpenWrite(&h, target.c_str(), "TSTF", 0), 1);
        fill(h);
        // The old limit is saved so that it is restored right after close, before any assertion
        // can end the test with the lower limit still set.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with an error instead of killing
        // the test process.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limitFileSize) {
            rlimit small = old;
            // Only the soft limit is lowered, so setrlimit can raise it back to the saved value
            // without privileges.
            small.rlim_cur = 16;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // Clearing first ensures that the error checked afterwards comes from the close.
        DFileClearError();
        const int closed = DFileClose(h);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        EXPECT_EQ(closed, 0);
        // A refused open and a failed write both report kErrOpen.
        EXPECT_EQ(LastError(), kErrOpen);
        EXPECT_EQ(d.read(c.targetIsDirectory ? "out.tst/inside" : "out.tst"), "old contents");
        EXPECT_EQ(d.count(), 1) << "no temporary file is left beside the target";
    }
}

// A link is followed to the file it names, a device or FIFO gets the file
// straight through: none of them is replaced by a new file.
TEST_F(Interface, WritesThroughLinksDevicesAndFifos) {
    const std::string written = "TST\n0 0 2.5\n";
    // Returns 0 when the open fails, or otherwise the result of DFileClose, so 1 means the whole
    // write succeeded.
    const auto write = [](const std::string& target) {
        DFileHandle* h = nullptr;
        if (DFileOpenWrite(&h, target.c_str(), "TSTF", 0) != 1) return 0;
        DFileSetCursor(h, 0, 0, 0);
        DFileCellSetAttributes(h, kCellDouble, 8, 2, kFmtFixed);
        DFileCellSetDouble(h, 2.5);
        return DFileClose(h);
    };
    {
        SCOPED_TRACE("links");
        test::ScratchDir d;
        ASSERT_EQ(::mkdir(d.file("sub").c_str(), 0755), 0);
        d.write("sub/real.tst", "old contents");
        // The link targets are relative and resolve from the link's own directory.
        ASSERT_EQ(::symlink("sub/real.tst", d.file("link.tst").c_str()), 0);
        // This link names a file that does not exist yet, and the write creates sub/made.tst
        // through it.
        ASSERT_EQ(::symlink("sub/made.tst", d.file("dangling.tst").c_str()), 0);
        EXPECT_EQ(write(d.file("link.tst")), 1);
        EXPECT_EQ(write(d.file("dangling.tst")), 1);
        // Both entries are still links after the write, so the writer replaced neither of them
        // with a regular file.
        EXPECT_EQ(kit_test::entry_kind(d.file("link.tst")), "link");
        EXPECT_EQ(kit_test::entry_kind(d.file("dangling.tst")), "link");
        EXPECT_EQ(d.read("sub/real.tst"), written);
        EXPECT_EQ(d.read("sub/made.tst"), written);
        EXPECT_EQ(d.count(), 3);
    }
    {
        SCOPED_TRACE("FIFO");
        test::ScratchDir d;
        kit_test::FifoReader fifo(d.file("out.tst"));
        ASSERT_TRUE(fifo.ready());
        EXPECT_EQ(write(d.file("out.tst")), 1);
        // The FIFO delivers exactly the bytes a regular file would have received.
        EXPECT_EQ(fifo.finish(), written);
        EXPECT_EQ(kit_test::entry_kind(d.file("out.tst")), "fifo");
        EXPECT_EQ(d.count(), 1);
    }
    test::ScratchDir d;
    // The device case runs only where a null device node can be made, and it is silently left out
    // otherwise.
    if (kit_test::make_null_device(d.file("out.tst"))) {
        SCOPED_TRACE("device");
        EXPECT_EQ(write(d.file("out.tst")), 1);
        EXPECT_TRUE(kit_test::is_null_device(d.file("out.tst")));
        EXPECT_EQ(d.count(), 1);
    }
}

TEST_F(Interface, FailedOpensLeaveNothingBehind) {
    // h starts non-null so that the test proves a failed open resets it to nullptr.
    DFileHandle* h = reinterpret_cast<DFileHandle*>(1);
    // The test filter's reader fails on the FAIL line with error 123, even though a valid cell
    // comes before it.
    dir.write("bad.tst", "TST\n0 0 1\nFAIL\n");
    EXPECT_EQ(DFileOpenRead(&h, dir.file("bad.tst").c_str(), "TSTF", 0), 0);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(LastError(), 123);
    EXPECT_EQ(dir.count(), 1);  // the pool file is gone
    // A 300-character name fails with error 10, the same number the missing-file open gets in the
    // next test.
    const std::string longName = dir.file(std::string(300, 'a'));
    EXPECT_EQ(DFileOpenRead(&h, longName.c_str(), nullptr, 0), 0);
    EXPECT_EQ(LastError(), 10);
    // A read-only file opens for reading.
    dir.write("ro.tst", "TST\n0 0 4\n");
    ::chmod(dir.file("ro.tst").c_str(), 0444);
    // An empty format code is accepted here, just as the null code is accepted elsewhere.
    ASSERT_EQ(DFileOpenRead(&h, dir.file("ro.tst").c_str(), "", 0), 1);
    DFileClose(h);
}

TEST_F(Interface, ErrorPrintAndCallback) {
    DFileHandle* h = nullptr;
    DFileSetErrorPrint(1);
    int flag = 0;
    DFileGetErrorPrint(&flag);
    EXPECT_EQ(flag, 1);
    testing::internal::CaptureStdout();
    // With printing on, an error without a file prints only its code. DFileError adds Line= and
    // File= fields.
    DFileOpenRead(&h, dir.file("missing").c_str(), nullptr, 0);
    DFileError(123, "book.wk1", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Code=[10]\nError: Code=[123] Line=[7] File=[book.wk1]\n");
    DFileSetErrorPrint(0);
    // seen is static because the lambda is captureless, and the unary + turns it into a plain
    // function pointer.
    static std::vector<std::string> seen;
    seen.clear();
    DFileSetErrorCallback(
        +[](int event, int number, long data, const char* file, int line, long, long) {
            seen.push_back(std::to_string(event) + " " + std::to_string(number) + " " + std::to_string(data) + " " +
                           (file ? file : "-") + " " + std::to_string(line));
            return 0;
        },
        77);
    DFileOpenRead(&h, dir.file("missing").c_str(), nullptr, 0);
    EXPECT_EQ(seen, std::vector<std::string>{"5 10 77 - 0"});
    // The failed open leaves error 10 in place, so DFileNoError returns 0 until the error is
    // cleared.
    EXPECT_EQ(DFileNoError(), 0);
    DFileClearError();
    EXPECT_EQ(DFileNoError(), 1);
    char text[40];
    // Error 15 is printed with an E prefix inside the code field.
    DFileErrorText(15, text, sizeof text);
    EXPECT_STREQ(text, "Error: Code=[E15]");
    int major = 0, minor = 9;
    DFileGetVersion(&major, &minor);
    EXPECT_EQ(major * 10 + minor, 20);
}

TEST_F(Interface, MarksRangesAndCallbacks) {
    DFileHandle* h = Open("TST\n0 0 1\n", kOpenRowMarks);
    int v = -1;
    // A mark set as 1 reads back as 20, and a neighbouring unmarked row reads 0.
    EXPECT_EQ(DFileRowSetMark(h, 63999, 1), 1);
    EXPECT_EQ(DFileRowGetMark(h, 63999, &v), 1);
    EXPECT_EQ(v, 20);
    EXPECT_EQ(DFileRowGetMark(h, 63998, &v), 1);
    EXPECT_EQ(v, 0);
    // Setting range 2 makes the count 3, so the count follows the highest index set.
    EXPECT_EQ(DFileSetRange(h, 2, "TOTALS", 5, 1, 2, 3, 4), 1);
    int count = 0, index = -1;
    DFileGetRangeCount(h, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(DFileFindRange(h, "TOTALS", &index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(DFileFindRange(h, "NONE", &index), 0);
    char name[32];
    std::int32_t value = 0;
    std::int16_t w4 = 0;
    DFileGetRange(h, 2, name, sizeof name, &value, nullptr, nullptr, nullptr, &w4);
    EXPECT_STREQ(name, "TOTALS");
    // The range's value 5 and its last field 4 combine to 54.
    EXPECT_EQ(value * 10 + w4, 54);
    DFileClose(h);

    static std::vector<int> events;
    events.clear();
    dir.write("cb.tst", "TST\n0 0 1\n");
    ASSERT_EQ(DFileOpenReadEx(
                  &h, dir.file("cb.tst").c_str(), "TSTF", 0,
                  +[](int event, DFileHandle*, long, long, long, long) {
                      events.push_back(event);
                      return 0;
                  }),
              1);
    DFileClose(h);
    // The callback is called at open and at close; this records every event it saw, in order.
    EXPECT_EQ(events, (std::vector<int>{3, 2, 1, 1, 4}));
}

TEST(InterfaceMemory, APoolGrowsPastItsPageLimit) {
    test::ScratchDir dir;
    // The smallest pool: 2000 pages of 3000 bytes; 250,000 cells need more.
    ASSERT_EQ(DFileStartup(0x800, 0), 1);
    test::RegisterTestFilter();
    dir.write("empty.tst", "TST\n");
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenRead(&h, dir.file("empty.tst").c_str(), nullptr, 0), 1);
    EXPECT_EQ(h->pool->wPageSize, 3000);
    DFileCell c;
    c.type = kCellDouble;
    // 1000 rows of 250 doubles make 250,000 cells. The casts match the 16-bit row and column
    // fields.
    for (unsigned r = 0; r < 1000; ++r)
        for (unsigned col = 0; col < 250; ++col) {
            c.row = static_cast<std::uint16_t>(r);
            c.column = static_cast<std::uint16_t>(col);
            c.doubleValue = r * 1000.0 + col;
            ASSERT_EQ(DFileStoreCell(h, c), 1) << r << " " << col;
        }
    // The page limit rises above 2000 instead of the stores failing.
    EXPECT_GT(h->pool->iMaxTotalPages, 2000);
    // Every 7th row and every 3rd column is read back through the cursor to check the values after
    // growth.
    for (unsigned r = 0; r < 1000; r += 7)
        for (unsigned col = 0; col < 250; col += 3) {
            ASSERT_EQ(DFileSetCursor(h, r, col, 0), 1);
            double v = -1;
            ASSERT_EQ(DFileCellGetDouble(h, &v), 1);
            ASSERT_EQ(v, r * 1000.0 + col);
        }
    DFileClose(h);
    DFileShutdown();
    // After shutdown only empty.tst is left, so the pool's backing file has been removed.
    EXPECT_EQ(dir.count(), 1);
}

// A run that ends with reset_library() ends its use of the library: the next
// run starts it afresh and finds none of the last one's filters, error
// print, last error, page ages or error lines held for its screen.
TEST(InterfaceReset, TheNextRunFindsTheLibraryAsAProgramStartsIt) {
    ASSERT_EQ(DFileStartup(0, 0), 1);
    test::RegisterTestFilter();
    ASSERT_EQ(DFileFormatRegistered("TSTF"), 1);
    DFileSetErrorPrint(1);
    // Setting the age counter to 99 makes its return to 0 after the reset visible.
    PMFAgeCounter() = 99;
    PMFHoldErrorLines(true);
    std::unique_ptr<PMFPool> pool;
    testing::internal::CaptureStdout();
    // The page size is rejected, and because error lines are held, nothing is printed yet.
    PMFCreate(pool, 1, 4, 2, 0, nullptr);  // a page size no pool takes: a held line
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    reset_library();
    testing::internal::CaptureStdout();
    // Releasing the hold after the reset prints nothing, so the reset discarded the held line.
    PMFHoldErrorLines(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(PMFAgeCounter(), 0u);
    ASSERT_EQ(DFileStartup(0, 0), 1);
    // A filter registered before the reset is unknown after it.
    EXPECT_EQ(DFileFormatRegistered("TSTF"), 0);
    int flag = -1, last = -1;
    DFileGetErrorPrint(&flag);
    EXPECT_EQ(flag, 0);
    DFileGetLastError(&last);
    EXPECT_EQ(last, 0);
    DFileShutdown();
}

}  // namespace
}  // namespace zolm::filters
