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
// The portable file just opened, read by its own FORMAT: every character
// of its lines was written by that FORMAT, so lines of the first case that
// hold more than it reads from them (a FORMAT of fewer fields than the
// file's variables, whose restart would take the rest of a case from the
// next lines) make the file one the FORMAT does not describe. False, with
// the refusal listed, then; the file stays where it was.
bool portable_lines_fit();

}  // namespace zolm
