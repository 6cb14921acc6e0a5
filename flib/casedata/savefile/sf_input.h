// The save-file side of the INPUT paragraph, which PLINFO reaches through
// the sfopen and sfirpt services (the save-file reader lies above the problem
// driver).
#pragma once

#include <cstdint>

namespace zolm {

// The directory when asked, then the search for the input data set; the
// unit of the data set found, 0 when none was found.
std::int32_t open_input_data_set(bool directory);
// Reports the input data set (SFIRPT with the search's weight).
void report_input_data_set();

}  // namespace zolm
