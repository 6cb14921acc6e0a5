// The editor's text files: SXGETFIL reads a file into the line store at the
// cursor (tabs expanded, wide lines broken at words), SXPUTFIL writes the
// text or the marked region to a file or a printer.
#pragma once

#include <string>
#include <string_view>

#include "sx/core/sxlines.h"

namespace zolm {

// A line with every TAB replaced by blanks up to the next column that is
// a multiple of 8 (a TAB in column 1 gives 7 blanks).
std::string sx_expand_tabs(std::string_view line);

// Whether file name holds text: no NUL and no control byte other than
// those a text file carries (TAB, the line ends, VT, FF, the DOS end-of-file
// mark and ESC). A file that cannot be read counts as text: reading it says
// why.
bool sx_holds_text(std::string_view name);

// Reads file name into the text at the cursor: before the cursor's line
// when the cursor is in column 1, else after its head, with the rest of
// that line following the inserted lines. count: file lines read. action
// 2 when the file was read (also after ESCAPE or a read error, the lines
// so far kept), 1 when it could not be opened. report: show the count.
// cut, when given, is set when the file had more lines than the text could
// take (the lines that fitted are read). into_text: the lines go into the
// text being edited, so that a work file without room for them refuses the
// reading alone (action 1, the reason shown, the text as it was); else the
// failure ends the editing as any work-file failure does.
void SXGETFIL(LineIndex rx, std::string_view name, bool report, int& action, int& count, bool* cut = nullptr,
              bool into_text = false);

// Writes the whole text, or the marked region when a block is marked, to
// file name (written to a new file renamed over the old one) or to a
// printer device (handed to the print command). count: records written.
// action 2 when the file is complete; 1 when it could not be opened or
// written, after ESCAPE, or on a fatal work-file error: the old file is
// then left as it was. report: show the count.
void SXPUTFIL(LineIndex rx, std::string_view name, bool report, int& action, int& count);

}  // namespace zolm
