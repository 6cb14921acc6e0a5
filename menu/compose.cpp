#include "menu/compose.h"

#include <cstdio>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/run/pcconsole.h"
#include "platform/kit/screen.h"
#include "sx/core/sxscreen.h"

namespace zolm::menu {

void compose_menu() {
    console_hooks().line = [](std::string_view text) {
        if (kit::screen_is_open()) {
            sx_kit().write_console(0, std::string(text) + "\r\n");
            return;
        }
        std::string line(text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    };
    runtime_hooks().wait_key = [] { sx_kit().wait_key(); };
}

}  // namespace zolm::menu
