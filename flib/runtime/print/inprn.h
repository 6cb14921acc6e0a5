// The listing of data cases asked for by the PRINT paragraph: INPRN2 reads
// the cases back from the data step's scratch units, chooses which to list
// and lists them in blocks, as many variables across the line as fit, with
// further passes over the file for the rest; PRTCAL writes a block's column
// headings and PRTCAS one case.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "flib/runtime/print/prtpage.h"
#include "flib/runtime/run/services.h"

namespace zolm {

// Lists the cases: nlist entries of the workspace list jlist, names from
// array jnames (its size is the record length), the case record in array
// jdata; |mode| cases are listed unconditionally, mode < 0 keeps the names
// on one line when all variables fit. The cases are read as unformatted
// records of the run's units unit2 and unit1, open entries of the unit
// table (REWINE rewinds them for each pass).
void INPRN2(std::int32_t nlist, std::int32_t mode, std::int32_t jlist, std::int32_t jnames, std::int32_t jdata,
            std::int32_t unit2, std::int32_t unit1);

// Column headings for the n list entries; nfit receives the number of
// entries whose fields fit on the line (at least 1). hmode -1 keeps the
// names on one line when all fit. Returns the lines written, which a caller
// that keeps its own page test adds to the lines it keeps together.
std::int32_t PRTCAL(std::span<const Name8> names, std::span<const std::int32_t> list, std::int32_t n,
                    std::int32_t& nfit, std::int32_t hmode);

// One case: number, labels and the values of the first nvar list entries
// (x holds the case's values by variable index, from 1).
void PRTCAS(std::int32_t ncase, std::span<const float> x, std::span<const std::int32_t> list, std::int32_t nvar);

}  // namespace zolm
