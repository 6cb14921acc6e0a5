// The running program's code and the problem's input type as text, and
// the completion of a data-file name from the configuration's defaults.
#pragma once

#include <string>
#include <string_view>

namespace zolm {

// The program code as two characters.
std::string program_code();
// True when the program code stands at an odd position of a list of codes.
bool code_in(std::string_view list);

// The input type (4 characters of INCHAR).
std::string input_type();
void set_input_type(std::string_view t);

// Completes a data-file name from the configuration's data-file directory
// and type (DATPATH, DATTYPE); false when the result is too long.
bool complete_data_name(std::string_view typed, std::string& result);

}  // namespace zolm
