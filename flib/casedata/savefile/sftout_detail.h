// The data set SFTOUT assembles from the problem's records and the
// workspace, for the codecs to write.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/casedata/files/dataset.h"
#include "flib/instructions/reader/records.h"

namespace zolm::sf {

struct Desc {
    cases::DataSet set;     // as the descriptive records give it
    std::int32_t nval = 0;  // values before SEQN
    bool seqn = false;
    std::vector<std::int32_t> vars;  // the data set's variables in record order (SEQN left out)
};

// Grouping tables packed for the saved variables `common` (in their order)
// or taken as they stand for the first ng variables; portable: the codes of
// ALPHA-sentence variables as 1.1 M. The workspace is not changed.
void pack_groups(Desc& d, std::span<const std::int32_t> common, bool portable);
void table_groups(Desc& d, std::int32_t ng, bool portable);
// The print-format record for the data set's variables.
void print_formats(Desc& d);
// The data set SFTOUR would describe at this point for the problem's first
// nv variables (no list, case data, the package's save file); the names
// are left blank.
cases::DataSet planned_case_set(std::int32_t nv);

// The output FORMAT of a portable file saved without one: (6F13.6), with
// 9X,A4 in place of F13.6 for character variables among the first w. The
// variables of `wide`, whose values F13.6 cannot keep, get E16.9, which
// keeps every digit of a single-precision value.
std::string default_format(std::span<const std::int32_t> vars, std::span<const std::int32_t> wide = {});

}  // namespace zolm::sf
