// Field layout shared by the case listing's heading and case writers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flib/runtime/print/inprn.h"

namespace zolm::detail {

constexpr std::int32_t kDefaultPrintCode = 82;

// Width of the label area: 14 with two labels, 11 with one, 5 with none.
std::int32_t label_area(const CaseListingProblem& p);

// The print-format code of variable v from the workspace's INTS (82 when
// it has no entry); store_default puts 82 back in place of 0.
std::int32_t print_code(std::int32_t v, bool store_default);

// The variables of a line: the leading ones, then the first n entries of
// list, without indices <= 0 and the first two label variables. from_list
// tells which come from the list, by their entry position (0-based).
struct Column {
    std::int32_t var;
    std::int32_t entry;  // position in the list, -1 for a leading variable
};
std::vector<Column> line_columns(const CaseListingProblem& p, std::span<const std::int32_t> list, std::int32_t n);

}  // namespace zolm::detail
