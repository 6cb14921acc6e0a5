// Console lines and key waits of the start-up routines, through the
// run-time hooks (screen_write, wait_key) so that tests capture them and a
// run without a terminal never waits.
#pragma once

#include <string_view>

namespace zolm {

// One line to the console as it stands (no carriage control).
void console_line(std::string_view text);
// A line of a plain output statement: one blank, then the text.
void console_print(std::string_view text);
// Waits for a key where the run has a keyboard.
void console_wait_key();

}  // namespace zolm
