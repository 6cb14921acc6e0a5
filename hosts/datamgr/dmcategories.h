// The category names of the group store (VALS, NAMS, LVAL, LNAM) as the
// value labels of an outside file: for each variable of a data set read by
// the data manager, its codes and their names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm::dm {

struct Categories {
    // Codes and their names, in the store's order; codes without a name,
    // and the package's missing codes, are left out.
    std::vector<std::pair<double, std::string>> labels;
    // Names that no value label can carry: names of cut-point ranges or
    // of the cells of a stacked variable.
    bool unkept = false;
};

// The categories of variables 1..n from the tables (element i of lval and
// lnam belongs to variable i + 1; positions as the store keeps them, from
// 1, negative for default and implied blocks). Codes given as text (ALPHA)
// are their own names and give nothing. m is the missing code M (M, 2 M
// and -2 M are missing).
std::vector<Categories> categories(std::int32_t n, std::span<const float> vals, std::span<const Name8> nams,
                                   std::span<const std::int32_t> lval, std::span<const std::int32_t> lnam, float m);

// The same from the workspace's group store.
std::vector<Categories> store_categories(std::int32_t n, float m);

}  // namespace zolm::dm
