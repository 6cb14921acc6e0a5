/*
 * Each console write goes through screen_write with a newline added. Waiting is skipped when no
 * wait_key hook is installed.
 */
#include "flib/runtime/pcconsole.h"

#include <string>

#include "flib/runtime/hooks.h"

namespace zolm {

void console_line(std::string_view text) {
    std::string line(text);
    line += '\n';
    runtime_hooks().screen_write(line);
}

void console_print(std::string_view text) {
    std::string line = " ";
    line += text;
    console_line(line);
}

void console_wait_key() {
    if (runtime_hooks().wait_key) runtime_hooks().wait_key();
}

}  // namespace zolm
