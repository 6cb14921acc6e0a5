// The notice the menu shows before it takes a key (what stopped the run it
// comes back from, the driver's message): one line on the message line, a
// message of more lines whole in a box.
#pragma once

#include <string_view>

namespace zolm {

// Shows the notice and waits for a key typed after it shows. A notice of
// one line takes the message line; one of more lines (each after a line
// end) goes in a framed box of as many rows as it needs, within the screen
// (lines too long for the box are broken between words; rows past the
// screen's are left out, "..." in their place), and the screen comes back
// as it was after the key.
void mx_notice(std::string_view text);

}  // namespace zolm
