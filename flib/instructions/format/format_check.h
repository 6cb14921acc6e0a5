// Checks of a compiled input format and the input-variable table: FORSIM
// places every input variable as the case reader will, FORANA builds the
// whole-record reading format and reports the data format, VARPRT prints
// the "INPUT VARIABLES" table and fills the variables' print formats.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// Words per entry of the variable table: record, first column, last
// column, width, decimals (0 for A), field code (1, -1, 2, -2 or 3).
inline constexpr std::int32_t kVarEntryWords = 6;

// Walks the compiled format for variables x cases values and fills table
// (kVarEntryWords words per value). longest receives the longest record,
// records the record of the last value. recl is the INPUT paragraph's
// RECL (0 when not given): a longer record is reported. A format that
// would repeat a group without data is reported; a damaged compiled
// format stops the run.
void FORSIM(std::span<const std::int32_t> compiled, std::vector<std::int32_t>& table, std::int32_t error_unit,
            std::int32_t& longest, std::int32_t cases_per_record, std::int32_t variables, std::int32_t& records,
            std::int32_t recl);

// Record kinds of the INPUT paragraph.
enum RecordKind : std::int32_t {
    kRecFormat = 2,
    kRecBinary = 3,
    kRecFree = 4,
    kRecStream = 5,
    kRecSlash = 6,
};

// For kinds 2 to 6: builds reading (a format of 8-character A items that
// reads a whole record of length characters; not for kind 3) and, at a
// print level above 2, reports the data format and the longest record.
// text is the FORMAT text, its first words x 4 characters used.
void FORANA(std::string_view text, std::int32_t words, std::int32_t kind, std::int32_t length, std::string& reading);

// Prints the input-variable table when print_table is set (the INPUT
// paragraph's option) and gives every variable whose print format is 0
// one made from its input field: 10 x width, or 10 x (width + 1) +
// decimals with decimals; negated for an A field. names holds 8
// characters per variable.
void VARPRT(std::span<const std::int32_t> table, std::span<const char> names, std::int32_t variables,
            std::int32_t cases_per_record, std::span<std::int32_t> print_formats, bool print_table);

}  // namespace zolm
