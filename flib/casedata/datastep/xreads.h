// The case reader: XREADS delivers the next case of the current problem
// (read through the problem's case reader: by the compiled input format
// with FORMRC, in free format with FREERC or from a save file with SFDINP;
// flib/casedata/datastep/datastep_readers.h), turns missing-value codes and
// out-of-range values into the package's codes (MISVAL), runs the
// user-transformation hook (TRANSF) and the compiled TRANSFORM statements
// (TRANS), and keeps the problem's case counts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "flib/casedata/files/case_reader.h"
#include "flib/casedata/transform/trans.h"
#include "flib/instructions/reader/records.h"

namespace zolm {

// Next case into x (at least PROBLM word 23 values; values a case does not
// refill stay). leof: no case delivered. w >= 0 a case to use with weight w
// (0: weight zero or missing); w < 0 a case read but not to be used (-10.0
// for a record the reader rejected).
void XREADS(std::span<float> x, bool& leof, float& w);

// Applies the variables' own missing-value codes and limits to x[0..n).
void MISVAL(std::int32_t n, std::span<float> x, std::span<const float> xmis, std::span<const float> xmin,
            std::span<const float> xmax);

// The user-transformation hook; the standard body switches itself off.
void TRANSF(std::span<float> x, std::int32_t caseno, std::int32_t k, float& w, std::int32_t nx, float xmiss);

// The case reader's own state for the current problem: the reader made for
// the problem's input kind, the record areas and the per-variable codes and
// limits, taken at the first case.
struct CASERD {
    std::int32_t words_per_record = 0;  // 64-bit words per input record
    std::vector<char> rec;              // the record being read
    std::vector<char> mark;             // the "$" marker line under it
    std::vector<float> xmis, xmin, xmax;
    std::vector<std::int32_t> tind;
    std::vector<std::int32_t> ints;  // read formats (negative: text)
    std::vector<std::int32_t> forq;  // the compiled input format
    std::vector<Name8> vnam;
    std::vector<std::int32_t> suse;     // save-file input: position of each value read
    std::int32_t pending_unit = 0;      // a data unit to read before the instruction input
    bool long_record_reported = false;  // a record longer than the record length was reported
    // The stacked variables (at most five, 1-based) among the first
    // `stacked_of` variables of tind, found once for the tind taken.
    std::array<std::int32_t, 5> stacked{};
    std::int32_t nstacked = 0;
    std::size_t stacked_of = 0;
    bool stacked_known = false;
    std::unique_ptr<cases::CaseReader> reader;
    TransRun trans;  // the problem's transformations, made ready at its first case
    // The transformations evaluated where the data are read ahead, once
    // offered to the reading ahead after the first case.
    std::shared_ptr<const TransAhead> trans_ahead;
    bool trans_ahead_offered = false;
    std::int64_t trans_taken = 0;  // cases whose values were found there
};
CASERD& caserd();

}  // namespace zolm
