// FREERC fills one case from values written one after the other (blanks or
// commas between them) in the free kinds of the INPUT paragraph, with the
// package's rules for missing values, text values, the end of a case and
// the end of the data; or, for the binary kind, from one unformatted record
// of 32-bit reals.
#pragma once

#include <cstdint>
#include <span>

#include "flib/casedata/records/formrc.h"

namespace zolm {

namespace readers {
class FreeLinesAhead;
}

// Input kinds of the free reader.
enum FreeKind : std::int32_t {
    kFreeBinary = 3,   // one unformatted record per case
    kFreeRecords = 4,  // a case ends at the end of a record; records per case set by case 1
    kFreeStream = 5,   // values run on from case to case
    kFreeSlash = 6,    // each case closed by a slash
    kFreeChecked = 7,  // as 4, the record count compared at the end of the case only
};

// Arguments in order: the case vector, the status (ReaderStatus), the case
// number, the record area and the marker line (8 x nw characters each);
// then the case reader's words: variables to read, data unit (-1 end of
// file, -2 read failure), the two label variables, the input kind, records
// per case, record length, column (0: a new record is needed), data-error
// count and its limit, class of the missing-value character, the missing
// code M, characters per 64-bit word, the instruction input unit, the
// listing unit, line size, the pending data unit (0 none), characters per
// value, the interactive flag, the count of per-variable codes, the codes
// (TIND 8 and a negative INTS mark a text variable) and the missing-value
// timing (2: every value is read as a number). long_reported keeps, for
// the data file, whether a record longer than the record length has been
// reported (null: each such record is). ahead: the data unit's lines read
// ahead with their plain lines scanned there (records/freerc_ahead.h), or
// null.
void FREERC(std::span<float> x, std::int32_t& stat, std::int32_t caseno, std::span<char> rec, std::span<char> mark,
            std::int32_t nw, std::int32_t nv, std::int32_t& unit, std::int32_t label1, std::int32_t label2,
            std::int32_t kind, std::int32_t& records, std::int32_t reclen, std::int32_t& column, std::int32_t& errors,
            std::int32_t max_errors, std::int32_t mchar, float missing, std::int32_t ncpd,
            std::int32_t instruction_unit, std::int32_t listing_unit, std::int32_t line_size, std::int32_t& pending,
            std::int32_t ncpv, bool qinter, std::int32_t nt, std::span<const std::int32_t> tind,
            std::span<const std::int32_t> ints, std::int32_t timing, bool* long_reported = nullptr,
            const readers::FreeLinesAhead* ahead = nullptr);

}  // namespace zolm
