// The instruction reader's messages. What it needs from parts of the
// package built elsewhere (the error decision, the line source of the
// instruction unit, the editor road, the command runner of the "ZOLM>"
// prompt, the macro file and the plot keeping between problems) is the
// instructions section of the program's services.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/run/services.h"

namespace zolm {

// A message of one or more lines through GETSEM, which also keeps the
// problem's highest level; the lines are joined into a delimited text.
void instr_message(std::int32_t level, std::initializer_list<std::string_view> lines);
// The delimited text GETSEM takes: each line led by the delimiter and a
// blank, the delimiter twice at the end; the delimiter is "/" unless a line
// holds one, else the first of GETSEM's delimiters that no line holds.
std::string delimited_text(std::initializer_list<std::string_view> lines);

}  // namespace zolm
