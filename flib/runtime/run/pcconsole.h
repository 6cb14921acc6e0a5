// Console lines and key waits of the start-up routines. A console line goes
// to the screen: through the console unit while the listing shares it (so
// that the two never cut into each other's lines), else straight out. Key
// waits go through the run-time hooks (wait_key): a run without a terminal
// never waits.
#pragma once

#include <functional>
#include <string_view>

namespace zolm {

struct ConsoleHooks {
    // One line to the screen as it stands (no carriage control).
    std::function<void(std::string_view text)> line;
    // The run's input and output files shown for a moment before the run
    // (input blank: none; input equal to runfile: the editor's copy; output
    // "NUL": none). The default writes console lines.
    std::function<void(std::string_view input, std::string_view output, std::string_view runfile)> file_banner;
};
ConsoleHooks& console_hooks();

// One line to the console as it stands.
void console_line(std::string_view text);
// A line of a plain output statement: one blank, then the text.
void console_print(std::string_view text);
// Waits for a key where the run has a keyboard.
void console_wait_key();

}  // namespace zolm
