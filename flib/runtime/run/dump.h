// Diagnostic listings of the workspace: the compact table of allocated
// arrays and the interactive dump of array words.
#pragma once

namespace zolm {

// One line per allocated library and program array, in memory order.
void DUMPP();
// DUMPP's table and the directory values; then, in a batch run at debug
// level 4 or on the user's request, every word of every array (full) or of
// arrays named at the prompt (selective), to the listing or a file.
void DUMPA();

}  // namespace zolm
