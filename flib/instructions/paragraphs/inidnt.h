// INIDNT: identification of a program's next paragraph for the programs
// that read the VARIABLE, GROUP and CONTROL paragraphs on the way; it runs
// those paragraphs' readers itself.
#pragma once

#include <cstdint>
#include <span>

#include "flib/instructions/reader/getstr.h"

namespace zolm {

// The program's next paragraph. GROUP and CATEG are read by GETCCM (with
// group_list as the caller's grouping variables), VARIABLE by INVAR (cunit
// and vstat as there; vstat is set only then), CONTROL by INCONT (the search
// goes on when the program has no workspace array yet). A paragraph that
// cannot be placed is reported with the names that may be used; the
// fall-back is the position of END in names, else kIdEnd.
void INIDNT(std::int32_t& code, std::span<const Name8> names, std::span<const std::int32_t> group_list,
            std::int32_t& cunit, std::int32_t& vstat);

}  // namespace zolm
