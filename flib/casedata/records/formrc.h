// FORMRC fills one case from text records by following the compiled input
// format (flib/instructions/format/format_compile.h): it converts every field
// itself, lists each bad field in a data-error table with "$" marks under a
// copy of the record, ends the data at an end-of-data line, lets one pass
// of the format describe several cases and stops after too many cases with
// bad fields. Its place in the format between calls is kept in FORMST.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/instructions/reader/records.h"

namespace zolm {

namespace readers {
struct FormrcArgs;
}

// Status of FORMRC and FREERC.
enum ReaderStatus : std::int32_t {
    kCaseRead = 0,        // the case is complete
    kEndOfFile = 1,       // the data ended before the case began
    kReadFailure = 2,     // a record could not be read (or the format cannot be followed)
    kCaseDeleted = 3,     // the case was rejected (free format)
    kCaseWithErrors = 4,  // complete, some values were bad and are missing
    kDataEnded = 5,       // end-of-data line, incomplete last case or too many errors
};

// Arguments in order: the case vector, the status, the case number, the
// record area and the marker line (8 x nw characters each), the variable
// names, the compiled format, characters per 32-bit word, the interactive
// flag; then the case reader's words: variables to read, data unit (-1 end
// of file, -2 read failure; a data file is closed at its end), the two
// label variables, the blank-field rule (1 blank value, 2 missing), the
// records per case (on case 1 the count the format simulation expected;
// afterwards the records of the current case), cases per pass of the
// format, record length, column, cases with bad fields so far and their
// limit, class of the missing-value character, blank-in-number mode (1 to
// 5), characters per 64-bit word, the instruction input unit, the listing
// unit, line size, lines per page and lines used, the pending data unit (0
// none; read before the instruction input), characters per value, the
// missing code M, the blank value, the input type word, the listing detail
// level and the missing-value timing (2 leaves labels out of the table).
void FORMRC(std::span<float> x, std::int32_t& stat, std::int32_t caseno, std::span<char> rec, std::span<char> mark,
            std::int32_t nw, std::span<const Name8> vnam, std::span<const std::int32_t> forq, std::int32_t ncpw,
            bool qinter, std::int32_t nv, std::int32_t& unit, std::int32_t label1, std::int32_t label2,
            std::int32_t blank_field, std::int32_t& records, std::int32_t cases_per_pass, std::int32_t reclen,
            std::int32_t& column, std::int32_t& errors, std::int32_t max_errors, std::int32_t mchar,
            std::int32_t blank_mode, std::int32_t ncpd, std::int32_t instruction_unit, std::int32_t listing_unit,
            std::int32_t line_size, std::int32_t page_length, std::int32_t& page_lines, std::int32_t& pending,
            std::int32_t ncpv, float missing, float blank_value, std::string_view type_word, std::int32_t detail,
            std::int32_t timing);
// The same with the arguments gathered (flib/casedata/records/formrc_table.h),
// as the case reader passes them; fits is set here.
void FORMRC(readers::FormrcArgs& a);

}  // namespace zolm
