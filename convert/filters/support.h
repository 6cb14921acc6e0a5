// Support routines of the filter library: bounded text copies and character
// tests, bit arrays, environment and clock, temporary files, file objects,
// the line reader and the fatal-error printer.
#pragma once

#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zolm::filters {

// Shared state of the support layer: the temporary-name counter (one for
// every name the program makes) and the fatal-print flag.
struct DFileSupport {
    unsigned tempCounter = 0;
    int fatalPrint = 0;
};
DFileSupport& DFileSupportState();

// ---- texts -------------------------------------------------------------
// Copies at most length-1 characters and a zero; gives the copied length + 1,
// 0 for a null buffer or length 0. A null text gives an empty buffer.
int DFileCopyText(char* buffer, const char* text, int length);
// Letters A..Z folded to a..z; null texts compare as empty.
int DFileCompareNoCase(const char* a, const char* b);
bool DFileEqualNoCase(const char* a, const char* b);
// Removes every character of set from text in place; gives the characters kept.
int DFileRemoveChars(char* text, const char* set);
bool DFileHasAnyOf(const char* text, const char* set);
bool DFileHasNoneOf(const char* text, const char* set);
bool DFileHasAllOf(const char* text, const char* set);
bool DFileHasChar(const char* text, char c);
int DFileCountChar(const char* text, char c);
// Every c becomes d; gives the count.
int DFileReplaceChar(char* text, char c, char d);
// Length of the run of c that begins at c's first occurrence.
int DFileRunLength(const char* text, char c);
// Number test: digits, signs, one or more "." and an exponent letter between
// a digit and a digit or sign. Gives 1 when the whole text passes.
int DFileLooksNumeric(const char* text, int* sign, int* exponent, int* decimals);

// ---- bits: bit 7 - (index mod 8) of byte index / 8 ----------------------
void DFileBitSet(std::uint8_t* array, unsigned index, int flag);
void DFileBitGet(const std::uint8_t* array, unsigned index, int* out);

// ---- environment and clock ---------------------------------------------
int DFileGetEnv(const char* name, char* buffer, int length);
// Temporary directory: the kit's (TMPDIR, TEMP or TMP, the first that
// names a directory, else /tmp); ends with "/".
std::string DFileTempDir();
// Creates a new file exclusively (mode 0600) named dir + prefix + number +
// suffix; a null dir means DFileTempDir(). Gives the open file, or one
// that is not open.
kit::File DFileTempCreate(const char* dir, const char* prefix, const char* suffix, std::string& name);
void DFileToday(int* day, int* month, int* year);
std::uint32_t DFileMilliseconds();

// ---- file objects ------------------------------------------------------
struct DFileFileObject {
    std::unique_ptr<kit::ByteSource> source;
    std::string name;
    int kind = 0;  // 1 read, 2 read and write
    // Set by a write that did not put all its bytes; a file with a failed
    // write is never reported as written, whatever its writer says.
    bool writeFailed = false;
};

// 1 unless opening read-only fails because there is no such file.
int DFileFileExists(const char* name);
// 1 when the file could be opened for writing (created and removed again
// when it did not exist).
int DFileFileCreatable(const char* name);
int DFileFileDelete(const char* name);
// Kind 1: existing regular file, read-only. Kind 2: read and write, created
// (mode 0600) when missing. Gives 1, or 0 with out left empty.
int DFileFileOpen(std::unique_ptr<DFileFileObject>& out, const char* name, int kind);
// A file object over bytes that are already open (memory, tests).
std::unique_ptr<DFileFileObject> DFileFileFromSource(std::unique_ptr<kit::ByteSource> src, const char* name);
void DFileFileClose(std::unique_ptr<DFileFileObject>& file);
// Reads count bytes; 1 when all were read. A null buffer skips count bytes (result 0).
int DFileFileRead(DFileFileObject* file, void* buffer, std::int64_t count, std::int64_t* got);
int DFileFileWrite(DFileFileObject* file, const void* buffer, std::int64_t count, std::int64_t* put);
// Origin 0 start, 1 current, 2 end.
int DFileFileSeek(DFileFileObject* file, std::int64_t offset, int origin, std::int64_t* position);
int DFileFileTell(DFileFileObject* file, std::int64_t* position);
int DFileFileRewind(DFileFileObject* file);
int DFileFileSize(DFileFileObject* file, std::int64_t* size);

// ---- lines -------------------------------------------------------------
// Reads one line into buffer (size bytes with the zero): the line ends at a
// zero byte, LF or CR LF; a CR alone belongs to the line. Gives the line's
// length, -1 at end of file. A longer line comes in pieces of size-1.
int DFileReadLine(DFileFileObject* file, char* buffer, int size);
int DFileWriteLine(DFileFileObject* file, const char* text);  // text and CR LF
int DFileWriteText(DFileFileObject* file, const char* text);
int DFileWriteBytes(DFileFileObject* file, const void* bytes, std::int64_t count);
int DFileWriteByte(DFileFileObject* file, int byte);

// ---- fatal errors ------------------------------------------------------
// Gives "FILE=[%s] LINE=[%d] CODE=[%d]\n"; with the fatal-print flag set
// also writes it after "FATAL ERROR = " on standard error.
std::string DFileFatal(const char* file, int line, int code);

}  // namespace zolm::filters
