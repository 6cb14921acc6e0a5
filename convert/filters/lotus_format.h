// Shared pieces of the two Lotus worksheet filters: the cell format byte,
// the label prefix, little-endian fields and the record reader and writer
// (16-bit type, 16-bit length, that many bytes).
#pragma once

#include "convert/filters/dfile_handle.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zolm::filters {

// Format flags and decimals decoded from a format byte.
struct LotusFormat {
    std::uint32_t flags = 0;
    int decimals = 0;
};

// Release 1 and 2 worksheets: class 7 gives decimals 0.
LotusFormat LotusDecodeFormat(std::uint8_t byte);
// Release 3 worksheets: class 7 gives decimals 2, specials 13 and 14 give
// nothing, 15 the sheet's default format.
LotusFormat Wk3DecodeFormat(std::uint8_t byte);
// Format byte of a cell: fixed tested first (release 1 and 2) or last
// (release 3).
std::uint8_t LotusEncodeFormat(std::uint32_t flags, int decimals);
std::uint8_t Wk3EncodeFormat(std::uint32_t flags, int decimals);

// Alignment flags of a label prefix, and the prefix of alignment flags.
std::uint32_t LotusPrefixFlags(char prefix);
char LotusPrefixOf(std::uint32_t flags);

inline std::uint16_t LotusGet16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
double LotusGetDouble(const std::uint8_t* p);
void LotusPut16(std::vector<std::uint8_t>& out, unsigned v);
void LotusPutDouble(std::vector<std::uint8_t>& out, double v);

// Records longer than this stop the reading (error 123).
constexpr std::uint32_t kLotusMaxRecord = 4096;

struct LotusRecord {
    std::uint16_t type = 0;
    std::uint16_t length = 0;
    std::int64_t offset = 0;  // of the record header
    std::vector<std::uint8_t> body;
};

enum class LotusNext { Record, End, Cut, TooLong };
// Reads the next record: End at the end of the file, Cut when the file ends
// inside the header or the body, TooLong (error 123 kept) for a record of
// 4096 bytes or more.
LotusNext LotusReadRecord(DFileFileObject* file, LotusRecord& rec);
// Ends a reading that LotusReadRecord stopped (End, Cut, TooLong) with 1,
// the cells before kept: a record cut short becomes a note, a record too
// long the text of its error 123, each naming the file and the offset.
int LotusStopped(DFileHandle* h, LotusNext next, const LotusRecord& rec);
// A password record: error 16 with the file and the record's offset.
int LotusPassword(DFileHandle* h, const LotusRecord& rec);

// Writes a record; false when the bytes did not all reach the file.
bool LotusWriteRecord(DFileFileObject* file, unsigned type, std::span<const std::uint8_t> body);

// A worksheet has 256 columns (A to IV). A sheet with cells beyond them is
// refused (error 70, result 0) with a note that names the limit, rather
// than written without them.
int LotusCheckColumns(DFileHandle* h);

}  // namespace zolm::filters
