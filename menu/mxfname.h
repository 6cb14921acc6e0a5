// The file-name dialogs of the menu shell: an input name resolved to an
// existing file (with a pick list for wildcards), and an output name
// checked against an existing file by the output mode.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zolm {

// Completes name from defspec; a name with wildcards offers the matching
// files below the caller's field (top, column). result 2 with name the
// existing file's full name, 1 after a cancel or for a file that is not
// there ("Can't access" message).
void MXFNINP(std::string& name, std::string_view defspec, int top, int column, std::int16_t& result);

// The files pattern matches (at most 75, names without "." shown with one),
// sorted, to pick from; pattern becomes the picked file's full name.
// result 1 when nothing matches or the user left with Escape, else 2.
void MXFLIST(int top, int column, std::string& pattern, std::int16_t& result);

// Sorts names as the lists show them.
void MXFSORT(std::span<std::string> names);

// Checks an output name: wildcards or nothing are refused; an existing
// file is overwritten (emptied in place when its disk has room for the
// new listing), appended to or kept back by the output
// mode (SETRUN word 5), asking with MXOVWRIT when it is "Prompt". result
// 2 with name completed, 1 when refused or cancelled.
void MXFNOUT(std::string& name, std::string_view defspec, int row, int column, std::int16_t& result);

// The check of MXFNOUT and its question without the deletion: overwrite
// true when an existing file is to be overwritten, which the caller's own
// writer replaces when its new contents are complete (a write that fails
// leaves the old file as it was). nothing says what a refusal left undone
// ("nothing ran", "nothing was saved"); output_mode is what an existing
// file gets (SETRUN word 5 for a run's listing; 1, the question, for any
// other file).
void mx_output_check(std::string& name, std::string_view defspec, int row, int column, std::int16_t& result,
                     bool& overwrite, std::string_view nothing, int output_mode);

// Asks whether to overwrite, append to or keep an existing output file:
// answer 1 "Overwrite", 2 "Append to", 3 "Cancel" (also Escape).
void MXOVWRIT(std::string_view name, int row, int column, int& answer);

}  // namespace zolm
