// The raw-data form: how many variables each case has, how many cases to
// read at most and the layout of the numbers ("*" free format, or a format
// in parentheses); on acceptance the raw-data file named in /PTCHAR/ is
// read into the chart scratch files.
#pragma once

#include <cstdint>
#include <string>

namespace zolm {

// The form's window unit.
inline constexpr int kRawFormWindow = 120;

// format: blanked (the form does not fill it); format_length: the trimmed
// length of the format typed; function: 1 after Escape (ok unchanged),
// else the function that accepted the form; ok: whether the file's cases
// are now in the scratch files.
void PXRAW(std::string& format, std::int16_t& format_length, int& function, bool& ok);

}  // namespace zolm
