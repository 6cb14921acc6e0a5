// The viewer's title and label editor ("Title & Labels"): the axis labels
// of every selected plot in one list, the title and note of the current
// one below it.
#pragma once

#include <cstdint>
#include <span>

namespace zolm::hostplot {

// Plots shown at a time in the list.
inline constexpr int kTitleLines = 14;

// Edits plots list(1..count): under the heading "> Plot  Y-Axis Label
// X-Axis Label" a line per plot with its number, Y-axis label (24
// characters) and X-axis label (64), and the fields "Plot Title:  " and
// "      Note:  " (64 characters each) of the plot of the current line.
// ENTER, Tab, Down and Right go to the next field, Up, Left and Shift-Tab
// back; PgDn and PgUp scroll the list ("- More PgUp -", "- More PgDn -");
// Ctrl-Home and Ctrl-End go to the first and the last field; Reset Fields takes the
// stored texts again. Escape leaves with nothing changed; the leaving
// functions (24, 29 and above 30, such as Exit/Save) store every edited
// text with its length word in its plot's header block and mark the plots
// changed. key returns the function that ended the form.
void PXEDTITL(std::span<const std::int16_t> list, int count, int& key);

}  // namespace zolm::hostplot
