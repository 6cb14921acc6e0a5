// Console lines and key waits of the start-up routines. A console line goes
// to the screen: through the console unit while the listing shares it (so
// that the two never cut into each other's lines), else straight out. Key
// waits go through the program's services (runtime.wait_key): a run
// without a terminal never waits.
#pragma once

#include <functional>
#include <string_view>

#include "flib/runtime/run/services.h"

namespace zolm {

// One line to the console as it stands.
void console_line(std::string_view text);
// A line of a plain output statement: one blank, then the text.
void console_print(std::string_view text);
// Waits for a key where the run has a keyboard.
void console_wait_key();

}  // namespace zolm
