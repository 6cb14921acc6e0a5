// Records of the filter library: the cell, column and range records, the
// cell type and format-flag numbers, the open flags and the error numbers.
#pragma once

#include <cstdint>

namespace zolm::filters {

// Cell types.
enum : int { kCellEmpty = 1, kCellInteger = 2, kCellDouble = 3, kCellText = 4 };

// Format flags of a cell or column.
enum : std::uint32_t {
    kFmtFixed = 0x1,
    kFmtScientific = 0x2,
    kFmtCurrency = 0x4,
    kFmtPercent = 0x8,
    kFmtComma = 0x10,
    kFmtBar = 0x20,
    kFmtDateDMY = 0x40,
    kFmtDateDM = 0x80,
    kFmtDateMY = 0x100,
    kFmtDateTime = 0x200,
    kFmtTimeHMS = 0x400,
    kFmtText = 0x800,
    kFmtAlignLeft = 0x1000,
    kFmtAlignRight = 0x2000,
    kFmtCentred = 0x4000,
    kFmtLogical = 0x10000,
    kFmtDefault = 0x20000,
    kFmtHidden = 0x40000,
    kFmtDeleted = 0x100000,
    kFmtRepeat = 0x200000,
    kFmtGeneral = 0x800000,
    kFmtError = 0x1000000,
    kFmtMemo = 0x2000000,
    kFmtFormula = 0x4000000,
    kFmtUnprotected = 0x8000000,
};

// Open flags of a handle.
enum : std::uint32_t {
    kOpenRead = 0x1,
    kOpenWrite = 0x2,
    kOpenReg10 = 0x4,
    kOpenReg20 = 0x8,
    kOpenCallback = 0x20,
    kOpenCallbackOnly = 0x40,
    kOpenNoMerge = 0x1000,
    kOpenRowMarks = 0x2000,
};

// Limits.
constexpr int kMaxColumns = 256;
constexpr int kMaxRows = 64000;
constexpr int kMaxText = 511;
// A cell holds a text of up to kMaxText characters from a spreadsheet or
// a text field, and a memo of up to kMaxCellText (a block of the store's
// smallest page).
constexpr int kMaxCellText = 2047;
constexpr int kMaxRanges = 16;

// Error numbers of the library.
enum : int {
    kErrOpen = 10,
    kErrNoMode = 12,
    kErrNoName = 13,
    kErrDifComma = 14,
    kErrUnknownFormat = 15,
    kErrPassword = 16,
    kErrRegistry = 30,
    kErrNoFilter = 31,
    kErrNoSlot = 32,
    kErrFormatCode = 50,
    kErrFormatIndex = 51,
    kErrColumn = 70,
    kErrMemory = 90,
    kErrPoolCreate = 120,
    kErrIndexCreate = 121,
    kErrLock = 122,
    kErrRecordLong = 123,
    kErrFilterFlags = 124,
    kErrNoCallback = 130,
    kErrNotStarted140 = 140,
    kErrFilterTableFull = 141,
    kErrSetSlot = 142,
    kErrGetSlot = 143,
    kErrFormatTableFull = 144,
    kErrAborted = 146,
    kErrNullPointer = 147,
    kErrFormatTwice = 148,
    kErrClientTwice = 149,
    kErrStarted = 151,
    kErrNotStarted = 152,
    kErrStoreCreate = 153,
    kErrMarkRow = 154,
    kErrNoMarks = 155,
    kErrRangeIndex = 160,
    kErrDimensions = 161,
    kErrCellType = 162,
};

// One cell: the cursor cell of a handle, and the unit that readers and
// writers move in and out of the store.
struct DFileCell {
    std::uint16_t reserved = 0;
    std::uint16_t row = 0;
    std::uint16_t column = 0;
    std::int16_t sheet = 0;
    std::int16_t type = kCellEmpty;
    std::int16_t width = 0;
    std::int16_t decimals = 0;
    std::uint32_t flags = 0;
    std::int16_t intValue = 0;
    double doubleValue = 0.0;
    char text[kMaxCellText + 1] = {};
};

struct DFileColumn {
    std::uint16_t reserved = 0;
    std::int16_t type = 0;
    std::int16_t width = 0;
    std::int16_t decimals = 0;
    std::uint32_t flags = 0;
    char name[20] = {};
};

struct DFileRange {
    char name[32] = {};
    std::int32_t value = 0;
    std::int16_t words[4] = {};
};

}  // namespace zolm::filters
