#include "dataentry/commands/kidos.h"

#include <iostream>
#include <optional>
#include <string>

#include "dataentry/logic/kishell.h"
#include "platform/curses/curses.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/processes/process.h"

namespace zolm::ki {

namespace {

// A line typed at the prompt, read from ki's keyboard (the key script on
// the headless screen) and echoed on the terminal: Backspace takes back
// the last character, Enter ends the line, other keys do nothing. A line
// longer than the prompt takes is kept one character too long, so that
// the prompt refuses it rather than running it cut.
std::optional<std::string> typed_line() {
    namespace ck = curses::key;
    std::string line;
    for (;;) {
        const int k = curses::getch();
        if (k == ck::kEnter || k == ck::kLineFeed) {
            std::cout << '\n' << std::flush;
            return line;
        }
        if (k == ck::kBackspace) {
            if (!line.empty()) {
                line.pop_back();
                std::cout << "\b \b" << std::flush;
            }
            continue;
        }
        if (!curses::is_text_key(k) || line.size() > kShellLine) continue;
        line += static_cast<char>(k);
        std::cout << kit::pc_to_utf8(line.substr(line.size() - 1)) << std::flush;
    }
}

}  // namespace

void dosshell() {
    curses::wclear(curses::stdscr());
    curses::refresh();
    curses::screen().suspend();
    dosshell(typed_line, std::cout, [](const std::string& line) {
        std::cout << std::flush;
        // The line was typed in the screen's character set.
        const kit::ChildResult r = kit::run_user_command(kit::pc_to_utf8(line));
        if (r.how == kit::ChildResult::How::not_started && !r.message.empty()) std::cout << r.message << '\n';
    });
    std::cout << std::flush;
    curses::screen().resume();
}

}  // namespace zolm::ki
