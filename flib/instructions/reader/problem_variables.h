// The problem's variables: their names, whether a number of them fits the
// case vector and the workspace, and the message for one that does not.
#pragma once

#include <cstdint>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm {

// The problem's variable names: NTOTAL entries of the workspace array VNAM
// (blank where the array is shorter).
std::vector<Name8> variable_names();

// True when n variables fit the case vector (at most kMaxVariable values)
// and the workspace can hold their names, missing-value codes, limits and
// use-list entries (the arrays those already take count as free).
bool variable_count_fits(std::int64_t n);
// The message for a number of variables that is negative or does not fit
// (an ERROR).
void bad_variable_count();

}  // namespace zolm
