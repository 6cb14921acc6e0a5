// The standard data step of one problem: NEWDAT starts the problem's
// output, reads its paragraphs, reads every case through XREADS, keeps the
// first cases in a workspace data array, writes every usable case to a
// scratch file, counts bad values and grouping categories, accumulates
// weighted univariate statistics (and on request the cross-products of
// deviations) and prints the data-step report.
#pragma once

#include <cstdint>
#include <string_view>

namespace zolm {

// The data step's arguments. Workspace indices are array numbers of the
// workspace (0: not given).
struct NewdatArgs {
    std::int32_t data = 0;      // the data array (must be given)
    std::int32_t count = 0;     // per position: cases used (sum of frequencies)
    std::int32_t sumw = 0;      // per position: sum of weight x frequency
    std::int32_t mean = 0;      // per position: weighted mean (precision below)
    std::int32_t ssd = 0;       // per position: sum of squared deviations
    std::int32_t smallest = 0;  // per position: smallest value
    std::int32_t smallest_case = 0;
    std::int32_t largest = 0;
    std::int32_t largest_case = 0;
    std::int32_t cpd = 0;          // packed cross-products of deviations (0: no covariances)
    std::int32_t max_records = 0;  // case records the program wants kept
    std::int32_t extra = 0;        // extra words per case record
    std::int32_t records = 0;      // out: case records kept
    std::int32_t scratch = 0;      // in/out: the scratch unit
    std::int32_t level = 0;        // default level of statistics (before the first problem)
    std::string_view title;        // program title, first character its delimiter
    std::int32_t precision = 1;    // 1 single, 2 double for MEAN, SSD, CPD
};

void NEWDAT(NewdatArgs& a);

// First position p, first <= p <= last, at which text(p) equals ch; 0 when
// none (positions count from 1).
std::int32_t LMATCH(char ch, std::int32_t first, std::string_view text, std::int32_t last);

}  // namespace zolm
