// The description of a data set of cases: what a case reader tells before
// its first case, and what the save-file and portable-file codecs read and
// write in front of the data records. It holds no workspace array and no
// record of the problem: the data step copies between the two.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "flib/runtime/name8.h"

namespace zolm::cases {

struct DataSet {
    // 1 cases, 2 cases with grouping tables, 3 cases with print formats,
    // 4 both (the kinds a save file knows); a reader of raw data gives 1.
    std::int32_t kind = 1;
    Name8 code{}, content{};
    std::array<char, 40> label{};
    // The variable number of each value of a case, in the order of the
    // values, and the variables' names in the same order.
    std::vector<std::int32_t> numbers;
    std::vector<Name8> names;
    // Positions (from 1) of the case-label variables; 0 none.
    std::int32_t label1 = 0, label2 = 0;
    // Print formats, one per variable in the order above; empty when the
    // source has none.
    std::vector<std::int32_t> formats;

    std::size_t variables() const { return names.size(); }
};

}  // namespace zolm::cases
