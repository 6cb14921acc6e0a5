/*
 * Sends console lines through the program's services, with one leading blank for a plain print
 * line, and waits for a key only when a wait_key hook is set.
 */
#include "flib/runtime/run/pcconsole.h"

#include <cstdio>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"

namespace zolm {

void console_line(std::string_view text) { services().console.line(text); }

void console_print(std::string_view text) {
    std::string line = " ";
    line += text;
    console_line(line);
}

void console_wait_key() {
    if (services().runtime.wait_key) services().runtime.wait_key();
}

}  // namespace zolm
