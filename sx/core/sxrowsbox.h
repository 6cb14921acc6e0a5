// A box of text rows in the middle of the screen, framed double in the
// error colour, answered by a key typed after it shows: the screen comes
// back as it was. The rows are shown as they stand (at most the screen's
// rows less four, the width at most the screen's less four).
#pragma once

#include <string>
#include <vector>

namespace zolm {

// The text width a row of the box takes at most.
inline constexpr std::size_t kRowsBoxWidth = 74;

// Shows rows in window number window; bell rings before the key is waited for.
void sx_rows_box(int window, const std::vector<std::string>& rows, bool bell);

}  // namespace zolm
