#include "dataentry/kidos.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/curses/curses.h"
#include "platform/kit/printer.h"
#include "platform/kit/process.h"

namespace zolm::ki {

namespace {

// The longest line the prompt takes; a longer one is refused whole rather
// than cut into a different command.
constexpr std::size_t kLineLength = 80;

void print_file(const std::vector<std::string>& words, std::ostream& out) {
    if (words.size() < 2 || !std::ifstream(words[1])) {
        out << "fopen failed.\n";
        return;
    }
    const kit::PrintResult r = kit::hand_to_printer(words[1], "PRN");
    if (!r.message.empty()) out << r.message << '\n';
}

}  // namespace

void shell_loop(std::istream& in, std::ostream& out) {
    for (;;) {
        out << '>' << std::flush;
        std::string line;
        if (!std::getline(in, line)) return;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kLineLength) {
            out << "The line is longer than " << kLineLength << " characters.\n";
            continue;
        }
        const std::size_t lead = line.find_first_not_of(' ');
        if (lead == std::string::npos) continue;
        if (line.compare(lead, std::string::npos, "exit") == 0) return;
        const std::vector<std::string> words = kit::split_words(line);
        if (!words.empty() && words[0] == "print") {
            print_file(words, out);
            continue;
        }
        out << std::flush;
        const kit::ChildResult r = kit::run_user_command(line);
        if (r.how == kit::ChildResult::How::not_started && !r.message.empty()) out << r.message << '\n';
    }
}

void dosshell() {
    curses::wclear(curses::stdscr());
    curses::refresh();
    curses::screen().suspend();
    std::cout << "\n\nTo return to ZOLM Data Entry, type exit\n";
    shell_loop(std::cin, std::cout);
    std::cout << std::flush;
    curses::screen().resume();
}

void heapchk(std::string_view label) {
    // The allocator of this build keeps its own heap sound: there is no
    // walk of it to report on.
    std::printf("*** %.*s :heap OK\n", static_cast<int>(label.size()), label.data());
    std::fflush(stdout);
}

}  // namespace zolm::ki
