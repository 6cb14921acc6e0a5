// INPRN1: the PRINT paragraph reader a statistical program calls for the
// loaded problem: the listing settings and the cases and variables to list.
#pragma once

#include <cstdint>

namespace zolm {

// Reads the PRINT paragraph. cases: the cases to list (32767 all,
// negative for the case layout); nvars: the variables to list, whose
// positions go to the integer array jlist and names to the character array
// jsel. jsrc holds the names of the program's own list, offered after the
// problem's variables; jwork receives the positions as read. The arrays
// are workspace array indexes, typed and sized here.
void INPRN1(std::int32_t jwork, std::int32_t jsrc, std::int32_t jlist, std::int32_t jsel, std::int32_t& nvars,
            std::int32_t& cases);

}  // namespace zolm
