// The variable list of the charts, and the sort of chart values.
#pragma once

#include <cstdint>
#include <span>

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Shows the names of the open data file's variables as a list in which the
// space bar marks the chart's variables, and stores the marked ones in the
// chart records: list 1 in Xvars (Nx) and labels 1..4, list 2 in Yvars (Ny)
// and labels 5..8. row: the list's top row, negative to place it above row
// 22; column: its left column. A selection the chart type cannot take is
// refused with a message and the list opens again; a help key shows the
// help of the variable selection (kVarListHelp, sub-key "*") and the list
// goes on with its marks. result: 1 after Escape (the lists as they were),
// else the function that left the list.
inline constexpr const char* kVarListHelp = "CHARTVAR";
void PXVARLST(int row, int column, int list, int& result, kit::ImageSpan screen);

// Sorts the first n values of a into ascending order (a partition-exchange
// sort with a work stack of 50 entries).
void QCKSRT(std::int32_t n, std::span<float> a);

}  // namespace zolm
