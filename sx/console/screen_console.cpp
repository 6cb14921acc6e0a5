/*
 * Shows an interactive run's console on the screen. Listing records and prompts go through
 * console_write in the Text colour. A shared open-line flag decides which line break comes before
 * each record. Typed lines are read key by key with echo. use_screen_console installs console-line
 * and key-wait routines into a Services record; console lines fall back to the standard output
 * while the screen is not open.
 */
#include "sx/console/screen_console.h"

#include <algorithm>
#include <cstdio>

#include "flib/runtime/base/reset.h"
#include "platform/kit/screen/keys.h"
#include "sx/core/sxscreen.h"

namespace zolm {
namespace {

// Whether the last record's line is still open: the next record ends it.
bool& line_open() {
    // Shared by every record and prompt; kLineOpenReset's lambda sets it back to false.
    static bool open = false;
    return open;
}
const LibraryReset kLineOpenReset{[] { line_open() = false; }};

std::int32_t text_colour() { return sxscreen().attr(kText); }

void console_write(std::string_view text) {
    kit::Screen& scr = sx_kit();
    scr.set_window_attr(0, static_cast<std::uint8_t>(text_colour()));
    scr.write_console(0, text);
}

}  // namespace

void screen_console_record(char cc, std::string_view text) {
    std::string out;
    // An open line is ended first: '+' only returns to its start, so the record writes over it,
    // and any other code starts a new line. E.g. with a line open, '0' puts "\r\n\r\n" before the
    // text, leaving one empty line.
    if (line_open()) out += cc == '+' ? "\r" : "\r\n";
    if (cc == '0') out += "\r\n";
    out += text;
    console_write(out);
    line_open() = true;
}

void screen_console_prompt(std::string_view text) { screen_console_record(' ', " " + std::string(text)); }

std::string screen_read_line(std::size_t max) {
    kit::Screen& scr = sx_kit();
    std::string line;
    for (;;) {
        const kit::Key k = scr.wait_key();
        if (k.klass == kit::kClassEnter) return line;
        // Backspace writes a blank one column to the left and puts the cursor there, erasing the
        // echoed character.
        if (k.klass == kit::kClassEditing && k.scan == kit::scan::kBackspace && k.character == 8) {
            if (!line.empty()) {
                line.pop_back();
                const int r = scr.cursor_row(), c = std::max(scr.cursor_col() - 1, 0);
                sx_put(r, c, " ", text_colour());
                scr.set_cursor(r, c);
            }
        } else if (k.klass >= kit::kClassPrintable && k.klass <= kit::kClassNational && line.size() < max) {
            line.push_back(static_cast<char>(k.character));
            scr.write_console(0, std::string(1, static_cast<char>(k.character)));
        } else {
            scr.beep();
        }
    }
}

void use_screen_console(Services& s) {
    s.console.line = [](std::string_view text) {
        if (kit::screen_is_open()) {
            sx_kit().write_console(0, std::string(text) + "\r\n");
            return;
        }
        std::string line(text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    };
    // The runtime waits for a key after a notice ("Press any key"): a key
    // typed after it shows.
    s.runtime.wait_key = [] { sx_kit().wait_answer_key(); };
}

}  // namespace zolm
