#include "dataentry/commands/kidos.h"

#include <iostream>
#include <string>

#include "dataentry/logic/kishell.h"
#include "platform/curses/curses.h"
#include "platform/kit/processes/process.h"

namespace zolm::ki {

void dosshell() {
    curses::wclear(curses::stdscr());
    curses::refresh();
    curses::screen().suspend();
    dosshell(std::cin, std::cout, [](const std::string& line) {
        std::cout << std::flush;
        const kit::ChildResult r = kit::run_user_command(line);
        if (r.how == kit::ChildResult::How::not_started && !r.message.empty()) std::cout << r.message << '\n';
    });
    std::cout << std::flush;
    curses::screen().resume();
}

}  // namespace zolm::ki
