// The data manager's work-file store in the program's workspace arrays 1 to
// 5: the file-name table (names), the file table (6-word records), the
// record-type name table (names), the record-type table (6-word records) and
// the row store (words). The routines here look records up, make room for a
// file's rows in memory or on a scratch unit, move rows in and out, and keep
// the table sizes over a step that reuses the library's arrays.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "flib/runtime/base/memory.h"

namespace zolm::dm {

// The program arrays of the store.
inline constexpr std::int32_t FNAM = 1;  // file-name table
inline constexpr std::int32_t FTAB = 2;  // file table
inline constexpr std::int32_t RNAM = 3;  // record-type name table
inline constexpr std::int32_t RTAB = 4;  // record-type table
inline constexpr std::int32_t ROWS = 5;  // row store
// Tags and element types of the five arrays, for the program's set-up.
inline const std::array<Tag, 5> kStoreTags{make_tag("FNAM"), make_tag("FTAB"), make_tag("RNAM"), make_tag("RTAB"),
                                           make_tag("ROWS")};
inline constexpr std::array<std::int32_t, 5> kStoreTypes{4, 1, 4, 1, 1};
// The free slot of the file-name table.
inline constexpr std::string_view kFreeSlot = "-.FILE.-";

// The data manager's common area: the current default file and the save
// block of MEMSAV (sizes of arrays 1 to 5 and of VNAM, the default file).
struct DMCOM {
    std::int32_t default_file = 0;
    std::array<std::int32_t, 7> saved{};
};
DMCOM& dmcom();

// One record type of a new work file: its name, its variables' names,
// level and the positions of its label variables (0: none).
struct RecordType {
    std::string_view name;
    std::vector<std::string_view> variables;
    std::int32_t level = 0;
    std::int32_t label1 = 0;
    std::int32_t label2 = 0;
};
// Adds a work file to the store with its record types (their variable
// names appended to VNAM) and number of cases; the row length is that of
// its first record type. Returns the file's slot.
std::int32_t add_work_file(std::string_view name, const std::vector<RecordType>& types, std::int32_t cases);

// Pointer to word 0 of file record I (K <= 0) or of the K-th record type of
// file I: word w is workspace word P + w + 1. 0 when the record lies outside
// its table.
std::int32_t IPOINT(std::int32_t i, std::int32_t k);
// Word K + 1 (K 0..5) of the J-th record type of file I, or of file record
// I when J <= 0; 0 without a file table, for I <= 0 or outside the tables.
std::int32_t IVALU(std::int32_t i, std::int32_t j, std::int32_t k);
// Sets word K + 1 of the same record (nothing outside the tables).
void set_value(std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t v);

// Row space for file F on a free scratch unit or in the row store; status
// 0 ready, 1 not enough memory (reported, nothing changed).
void ADSPAC(std::int32_t f, std::int32_t& where, std::int32_t& extra, std::int32_t& rows, std::int32_t& status);
// The not-enough-memory message for N words.
void MORMEM(std::int32_t n);
// Mode 1 restores the table sizes from the save block, else saves them.
void MEMSAV(std::int32_t mode);

// The next row of a file: status 0 read, 1 no further row, 2 read error.
void GETROW(std::int32_t where, std::int32_t n, std::int32_t& r, std::int32_t last, std::span<std::int32_t> row,
            std::int32_t& status);
// Appends a row (r < 0 only ends the writing): status 0, 1 when the file
// already holds last rows, or 2 when the scratch unit refused the write
// (listed; the system's reason is kept by the unit).
void PUTROW(std::int32_t where, std::int32_t n, std::int32_t& r, std::int32_t last, std::span<const std::int32_t> row,
            std::int32_t& status);
// X(1..N) as one unformatted record on unit U: false when the system
// refused the write.
bool RITE(std::span<const std::int32_t> x, std::int32_t n, std::int32_t u);

// Pools the second group's count, sum, sum of squared deviations, minimum
// and maximum into the first's, variable by variable.
void ADSTAT(std::int32_t m, std::span<float> nb, std::span<const float> sumb, std::span<const float> ssb,
            std::span<const float> minb, std::span<const float> maxb, std::span<float> na, std::span<float> suma,
            std::span<float> ssa, std::span<float> mina, std::span<float> maxa);
// Cell number K (from 1) to subscripts sub(1..M) of dimensions dim(1..M),
// the last varying fastest.
void ADINDX(std::int32_t k, std::span<std::int32_t> sub, std::span<const std::int32_t> dim, std::int32_t m);
// Difference of the first differing character codes of two 4-character
// names ("$" lowest), 0 when they agree.
std::int32_t ACOMP(std::string_view a, std::string_view b);
// The text right-justified in N characters.
void DARIGH(std::string_view in, std::span<char> out, std::int32_t n);

}  // namespace zolm::dm
