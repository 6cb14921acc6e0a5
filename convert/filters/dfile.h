// The filter library's interface: one open/read/write interface to
// spreadsheet, database and text files of other programs. Functions give 1
// for success and 0 for failure and keep the last error number.
#pragma once

#include "convert/filters/dfile_handle.h"
#include "convert/filters/dfile_types.h"
#include "convert/filters/registry.h"
#include "convert/filters/store.h"

#include <cstdint>
#include <memory>

namespace zolm::filters {

// ---- start, stop and errors ---------------------------------------------
// Starts the library (registers the filters on the first start); option word
// A goes into the low memory-option word, B into the high one.
int DFileStartup(std::uint16_t optionA, std::uint16_t optionB);
int DFileShutdown(int a = 0, int b = 0);
int DFileGetVersion(int* major, int* minor);  // 2.0
int DFileSetErrorPrint(int flag);             // print "Error: Code=[..]" on failures
int DFileGetErrorPrint(int* flag);
int DFileSetErrorCallback(DFileErrorCallback callback, long data);
int DFileGetLastError(int* number);
int DFileClearError();
int DFileNoError();  // 1 when the last error number is 0
// "Error: Code=[E%d]".
int DFileErrorText(int number, char* buffer, int length);
// The text of the last error: for a reader's failure what went wrong and
// where, naming the file ("book.wk1: at byte 120: record of 9000 bytes is
// too long", "table.dif: line 7: no comma in the number line"), else the
// text of DFileErrorText; empty without an error. Cut to the buffer like
// DFileGetNotes, and gives its whole length + 1 (0 when not started).
int DFileGetLastErrorText(char* buffer, int length);
// The notes of the last open or close, for the caller's report: what a
// reader left out or a writer had to change or could not write (such as a
// field name cut and numbered, "field name AVERAGEHEIGHT2 written as
// AVERAGEHE2"), one line each ending in "\n"; empty when there is nothing
// to say. The text is cut to the buffer; gives its whole length + 1 (0 when
// not started).
int DFileGetNotes(char* buffer, int length);

// ---- open and close ----------------------------------------------------
// Opens for reading: the format code (null or empty: detected) picks the
// filter, whose reader loads the whole file into the handle's store.
int DFileOpenRead(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags);
int DFileOpenReadEx(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags,
                    DFileCellCallback callback);
// As DFileOpenRead, asking stop now and then while the reader stores cells:
// when it says so the read stops, and the open fails with error 146.
int DFileOpenReadStoppable(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags,
                           DFileStopAsked stop);
// As DFileOpenReadEx, reading bytes the caller already holds (tests, fuzzing).
int DFileOpenReadSource(DFileHandle** out, const char* fileName, std::unique_ptr<kit::ByteSource> source,
                        const char* code, std::uint32_t flags, DFileCellCallback callback = nullptr);
// Opens for writing: the format code is required; the file is written at close.
int DFileOpenWrite(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags);
int DFileOpenWriteEx(DFileHandle** out, const char* fileName, const char* code, std::uint32_t flags,
                     DFileCellCallback callback);
// Writes (for a write handle) and frees the handle. Gives 0 when the file
// could not be written whole or put in place (a failed writer, a failed
// write, a refused cell, an abort): a file of that name keeps its old
// contents and no temporary file is left.
int DFileClose(DFileHandle* handle);

// ---- cursor and cells --------------------------------------------------
// Stores a changed cursor cell, moves the cursor and loads the cell there;
// 0 without an error number outside the dimensions.
int DFileSetCursor(DFileHandle* h, std::uint32_t row, std::uint32_t column, int sheet);
int DFileGetCursor(DFileHandle* h, std::uint32_t* row, std::uint32_t* column, int* sheet);
int DFileCellGetAttributes(DFileHandle* h, int* type, int* width, int* decimals, std::uint32_t* flags);
int DFileCellSetAttributes(DFileHandle* h, int type, int width, int decimals, std::uint32_t flags);
int DFileCellGetInteger(DFileHandle* h, std::int16_t* value);
int DFileCellSetInteger(DFileHandle* h, std::int16_t value);
int DFileCellGetDouble(DFileHandle* h, double* value);
int DFileCellSetDouble(DFileHandle* h, double value);
int DFileCellGetText(DFileHandle* h, char* buffer, int length);
int DFileCellSetText(DFileHandle* h, const char* text);
// The cursor cell as display text.
int DFileCellGetAsText(DFileHandle* h, char* buffer, int length);
int DFileCellSetDate(DFileHandle* h, int day, int month, int year);
int DFileCellGetDate(DFileHandle* h, int* day, int* month, int* year);
int DFileCellSetTime(DFileHandle* h, int seconds, int minutes, int hours);
int DFileCellGetTime(DFileHandle* h, int* seconds, int* minutes, int* hours);

// ---- columns, dimensions, rows, ranges, file information ---------------
int DFileColSetAttributes(DFileHandle* h, int column, int type, int width, int decimals, std::uint32_t flags,
                          const char* name);
int DFileColGetAttributes(DFileHandle* h, int column, int* type, int* width, int* decimals, std::uint32_t* flags,
                          char* name, int length);
int DFileColSetAllAttributes(DFileHandle* h, int type, int width, int decimals, std::uint32_t flags, const char* name);
int DFileSetDimensions(DFileHandle* h, std::uint32_t rows, std::uint32_t columns, int used);
int DFileGetDimensions(DFileHandle* h, std::uint32_t* rows, std::uint32_t* columns, int* used);
int DFileRowSetMark(DFileHandle* h, std::uint32_t row, int flag);
int DFileRowGetMark(DFileHandle* h, std::uint32_t row, int* value);  // 20 when set
int DFileSetRange(DFileHandle* h, int index, const char* name, std::int32_t value, std::int16_t w1, std::int16_t w2,
                  std::int16_t w3, std::int16_t w4);
int DFileGetRangeCount(DFileHandle* h, int* count);
int DFileFindRange(DFileHandle* h, const char* name, int* index);
int DFileGetRange(DFileHandle* h, int index, char* name, int length, std::int32_t* value, std::int16_t* w1,
                  std::int16_t* w2, std::int16_t* w3, std::int16_t* w4);
int DFileGetFilter1(DFileHandle* h, char* fileName, char* filterName, char* code, std::uint32_t* flags);
int DFileGetFileName(DFileHandle* h, char* buffer, int length);
int DFileGetFilterName(DFileHandle* h, char* buffer, int length);
int DFileGetFormatCode(DFileHandle* h, char* buffer, int length);
int DFileGetFilterNumber(DFileHandle* h);
int DFileGetOpenFlags(DFileHandle* h, std::uint32_t* flags);
int DFileSetAbort(DFileHandle* h, int word, long data);

}  // namespace zolm::filters
