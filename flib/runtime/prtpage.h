// Shared pieces of the listing printers (matrices, shaded matrix, variable
// tables, case listing): the page break they call and the 8-character name
// type of their name arrays.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zolm {

// One 8-character, blank-padded name.
using Name8 = std::array<char, 8>;

// Name from a text: the first 8 characters, blank-padded.
Name8 make_name8(std::string_view s);

// The name at a 1-based index, or blanks when the index lies outside the
// array (a list entry the caller's name array does not cover).
Name8 name_at(std::span<const Name8> names, std::int64_t index);

// Starts a new page of the listing (PRTPAG of the paged listing).
void prt_new_page();

}  // namespace zolm
