// Marking a block of text, and the paste buffer: SXSELECT switches marking
// on and off, SXRESEL marks the last block again, SXCUT copies or cuts the
// marked block into the buffer and SXPASTE pastes the buffer at the cursor.
// The buffer's lines sit at the top end of the line index, from Rcut to
// the index's last entry; it is empty when Rcut lies beyond the index.
#pragma once

#include <string>
#include <vector>

#include "sx/core/sxlines.h"

namespace zolm {

// Switches marking on (an empty block at the cursor) or off (the block's
// rows are shown again in the text colour; its limits are kept).
void SXSELECT();
// Marks the last block again and takes the cursor to its end.
void SXRESEL(LineIndex rx);
// mode 1 copies the marked block into the paste buffer, mode 2 cuts it;
// with append the block is added after what the buffer holds.
void SXCUT(LineIndex rx, int mode, bool append);
// Inserts the paste buffer at the cursor; the buffer is kept.
void SXPASTE(LineIndex rx);

// The paste buffer's lines, first to last.
std::vector<std::string> sx_paste_buffer(LineIndex rx);

}  // namespace zolm
