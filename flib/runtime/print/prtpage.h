// Shared pieces of the listing printers (matrices, shaded matrix, variable
// tables, case listing): the page break they call and the name look-up of
// their name arrays.
#pragma once

#include <cstdint>
#include <span>

#include "flib/runtime/base/name8.h"

namespace zolm {

// The name at a 1-based index, or blanks when the index lies outside the
// array (a list entry the caller's name array does not cover).
Name8 name_at(std::span<const Name8> names, std::int64_t index);

// Starts a new page of the listing (PRTPAG of the paged listing).
void prt_new_page();

}  // namespace zolm
