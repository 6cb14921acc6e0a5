// The library state record and the handle of an open file of the filter
// library.
#pragma once

#include "convert/filters/dfile_types.h"
#include "convert/filters/pool.h"
#include "convert/filters/support.h"
#include "platform/kit/base/status.h"
#include "platform/kit/files/rewrite.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zolm::filters {

struct DFileHandle;

// Cell callback: event (1 load, 2 store, 3 open, 4 close), the handle and
// four zero words; gives a 16-bit result.
using DFileCellCallback = int (*)(int event, DFileHandle* handle, long, long, long, long);
// Error callback: 5, the error number, the callback data, source file (may
// be null), line and two zero words.
using DFileErrorCallback = int (*)(int event, int number, long data, const char* file, int line, long, long);
// Asked now and then while a reader stores cells: true stops the read (the
// person pressed Esc), which then fails with error 146.
using DFileStopAsked = std::function<bool()>;

struct DFileClient {
    std::int32_t task = 0;  // 0 = free
    int printErrors = 0;
    int lastError = 0;
    // What the last failed read said and where it stopped, naming the file;
    // empty when the last error came from elsewhere.
    std::string lastErrorText;
    // Why the page pool's work file failed since the last open (its name
    // and the system's reason): the real cause of a read that failed
    // after it, whatever the reader then said.
    std::string workFileFailure;
    std::uint32_t memoryOptions = 0;  // low word option A, high word option B
    DFileErrorCallback callback = nullptr;
    long callbackData = 0;
    // What the last open or close wants the caller to report: names a
    // writer changed, cells it left out; one line each.
    std::string notes;
};

// One per program.
struct DFileLibrary {
    int startCount = 0;
    DFileClient client;  // the library serves one task (identifier 1)
};
DFileLibrary& DFileLibraryState();

constexpr int kHandleTag = 5;

struct DFileHandle {
    std::int16_t tag = kHandleTag;
    std::int16_t client = 0;
    // Dimensions, counted at full width (a cell at row 65535 gives 65536 rows).
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    int used = 0;
    std::string fileName;
    int filterIndex = -1;
    int formatIndex = -1;
    std::uint32_t openFlags = 0;
    std::unique_ptr<DFileFileObject> file;
    std::array<DFileColumn, kMaxColumns> columnTable{};
    std::vector<std::uint8_t> rowMarks;  // 8000 bytes when open flag 0x2000 is set
    std::array<DFileRange, kMaxRanges> ranges{};
    int rangeCount = 0;
    DFileCell cursor;
    int dirty = 0;
    std::vector<std::uint8_t> workBuffer;
    std::unique_ptr<PMFPool> pool;
    std::uint32_t rowIndex = 0;
    int abortWord = 0;
    long abortData = 0;
    DFileStopAsked stopAsked;
    std::uint32_t cellsSinceAsked = 0;
    DFileCellCallback cellCallback = nullptr;
    // A write handle writes into a new file beside fileName, renamed over it
    // when the writer succeeds at close (a device or FIFO is written straight
    // through).
    std::unique_ptr<kit::SafeRewrite> rewrite;
    // One more than the widest column of any cell offered to the store,
    // also of one it refused: a writer can tell that cells were left out.
    std::uint32_t columnsOffered = 0;
    // Where a reader found the file cut short: the dBASE reader inside or
    // before a record its header counts, with or without the end mark there
    // ("the file ends inside record 4 of the 14 its header gives"), the
    // worksheet readers inside a record. The
    // rows hold only what stood before it. Empty for a whole file.
    std::string cutShort;
    // Whole records a dBASE file holds after those its header counts: they
    // are not read, and the rows keep the header's count.
    std::uint64_t uncountedRecords = 0;
};

// True for a handle the library gave out.
inline bool DFileValidHandle(const DFileHandle* h) { return h != nullptr && h->tag == kHandleTag; }

// Reports a failure: error callback, printing, last error number. Gives 0.
int DFileError(int number, const char* file = nullptr, int line = 0);
// Reports a reader's failure: the error number (0: none, yet a failure) as
// DFileError does, and what went wrong at which byte offset or line of the
// handle's file as the last error's text. Gives 0.
int DFileReadError(const DFileHandle* h, int number, kit::ReadUnit unit, std::int64_t where, const std::string& what);
// Gives the last error, already reported, the text of DFileReadError.
void DFileErrorPlace(const DFileHandle* h, kit::ReadUnit unit, std::int64_t where, const std::string& what);
// Notes that a reader stopped at a place of the file, keeping the cells it
// read before (a file cut short): one line naming the file and the place.
void DFileReadNote(const DFileHandle* h, kit::ReadUnit unit, std::int64_t where, const std::string& what);
// Adds a line to the notes of the running open or close.
void DFileNote(const std::string& line);
void DFileClearNotes();

}  // namespace zolm::filters
