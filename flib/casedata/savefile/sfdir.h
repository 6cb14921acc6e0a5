// The directory of a save file or portable file (SFTOFC) and the
// description of the input data set (SFIRPT), on the listing.
#pragma once

#include <cstdint>
#include <vector>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Lists every data set of the input file (PROBLM word 3; PROBLM word 12
// 1 a save file, else a portable file): identification, variables and the
// number of records. capacity bounds the variables listed; positions and
// names are work vectors; largest receives the most variables listed.
void SFTOFC(std::int32_t capacity, std::vector<std::int32_t>& positions, std::vector<Name8>& names,
            std::int32_t& largest);
// The input data set's CODE, CONTENT and LABEL, with "NOT" where the
// mismatch weight has the word's bit (4, 2, 1), and its variables; a
// weight other than 0 takes the error decision at severity 3.
void SFIRPT(std::int32_t weight);

}  // namespace zolm
