// The plot program's own help topics: the key and sub-keys under which the
// help file's PLOT section holds the help of each chart dialog and of the
// file-type choice and raw-data form, and every topic the program names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plot/program/charts/pxvarlst.h"

namespace zolm {

namespace pthelp {

// Keys of the dialogs; a dialog's fields take their sub-keys below.
inline constexpr const char* kOpenType = "OPENTYPE";     // the file-type choice, sub-key "*"
inline constexpr const char* kRawForm = "EDITRAW";       // VARIABLE, CASE, FORMAT
inline constexpr const char* kChartVars = kVarListHelp;  // the variable selection, sub-key "*"
inline constexpr const char* kBarChart = "BARCHART";     // ORIENT, LAYOUT, VARIABLE, GROUPVAR
inline constexpr const char* kHistogram = "HISTOGRM";    // VARIABLE, INTERVAL, OVERLAY
inline constexpr const char* kErrorBar = "ERRBAR";       // GROUPING, VARIABLE, GROUPVAR

}  // namespace pthelp

// Every (key, sub-key) the plot program asks the help file's PLOT section
// for: the menus' topics, from the menu table, and those of its dialogs.
std::vector<std::pair<std::string, std::string>> plot_program_help_topics();

}  // namespace zolm
