// The plot program's File menu: Open and Include (a plot file, or a data
// file copied into the chart scratch files by its source), Save, Save As,
// Save SeLected and ReVert to Saved.
#pragma once

#include <string>

#include <cstdint>
#include <span>

namespace zolm {

// selection: the plot list's selected plots (capacity entries), count in
// use; line: the plot list's cursor line; function: 56..61 (anything else
// is Open), 1 on return when the user cancelled.
void PXFMENU(std::span<std::int16_t> selection, std::int16_t capacity, std::int16_t& count, std::int16_t& line,
             int& function);

// Opens the plot file named on the command line, as Open does after its
// file-type choice: true when its plots are loaded (count 0, line 1); false,
// with the message shown, when it cannot be opened or read as a plot file.
bool open_plot_file_named(const std::string& given, std::int16_t& count, std::int16_t& line);

}  // namespace zolm
