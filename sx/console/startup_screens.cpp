/*
 * Draws a program's start-up screens on the kit screen. The sign-on panel is built by redefining
 * one window unit several times in turn. The file banner stays up for a timed wait. Each warning
 * clears the lower rows, writes its lines through the console and waits for a key. console_at and
 * line set the console position and colour that the warnings share.
 */
#include "sx/console/startup_screens.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/kit/base/shown.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {
namespace {

// Clears rows top..24 and starts console lines at row top in the Text
// colour. Each console line begins with a blank.
void console_at(int top) {
    kit::Screen& scr = sx_kit();
    const std::int32_t a = sxscreen().attr(kText);
    sx_clear_rows(top, 24, a);
    scr.set_window_attr(0, static_cast<std::uint8_t>(a));
    scr.set_cursor(top, 0);
}

void line(std::string_view text) { sx_kit().write_console(0, " " + std::string(text) + "\r\n"); }

}  // namespace

void MXSIGNON(int window, std::int32_t colour, std::int32_t& done, bool setting_up) {
    kit::Screen& scr = sx_kit();
    const auto c = static_cast<std::uint8_t>(colour);
    // Each step redefines the same window unit; if the first full-screen definition fails nothing
    // is drawn, but done is still set.
    if (scr.define_window(window, 0, 0, 24, 79, c)) {
        scr.clear_window(window);
        scr.define_window(window, 6, 14, 12, 65, c, kit::kFrameDouble);
        scr.clear_window(window);
        WXBLDW(window, 1, -25, "Z O L M", 0);
        WXBLDW(window, 2, -25, "Statistical Analysis Package", 0);
        WXBLDW(window, 4, -25, "Release 90", 0);
        if (setting_up) {
            scr.define_window(window, 14, 19, 18, 60, c, kit::kFrameSingle);
            scr.clear_window(window);
            WXBLDW(window, 1, -20, "Setting up the program ...", 0);
        }
        // The unit is left covering the whole screen in the Text colour.
        scr.define_window(window, 0, 0, 24, 79, static_cast<std::uint8_t>(sxscreen().attr(kText)));
    }
    done = 8;
}

void show_file_banner(std::string_view input, std::string_view output, std::string_view runfile, int wait_ms) {
    kit::Screen& scr = sx_kit();
    const std::int32_t a = sxscreen().attr(kText);
    // With no input file the output line lands on row 13 and the dots on 15; otherwise they land
    // on 15 and 17.
    int row = 13;
    const std::string_view in = sx_trim(input);
    if (!in.empty()) {
        const std::string name = in == sx_trim(runfile) ? "(from Editor)" : std::string(in);
        sx_put(row, 5, "ZOLM Program Input File : " + name, a);
        row += 2;
    }
    const std::string_view out = sx_trim(output);
    sx_put(row, 5, "ZOLM Program Output File:" + (out == "NUL" ? std::string(" <none> ") : " " + std::string(out)), a);
    sx_put(row + 2, 5, "...", a);
    scr.flush();
    // Polls every 20 ms until the deadline; a pressed key is read, so it is used up here, and it
    // ends the wait early.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        if (scr.key_waiting()) {
            scr.wait_key();
            break;
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sx_clear_rows(0, 24, a);
    scr.set_cursor(0, 0);
}

void warn_missing_config(std::string_view cfgfile) {
    console_at(16);
    line("WARNING: Environment Name ZOLMCFG = " + kit::shown_text(sx_trim(cfgfile)));
    line("         defines a nonexistent configuration file.");
    line("         Program will create it.  Press any key to continue...");
    sx_kit().wait_answer_key();
}

void warn_config_format(std::string_view cfgfile, int line_no, std::string_view tag) {
    console_at(16);
    line("Format error in ZOLM Configuration File: " + kit::shown_text(sx_trim(cfgfile)));
    // The tag is the file's bytes: its control characters are shown as text.
    std::string t = kit::shown_text(tag.substr(0, std::min<std::size_t>(tag.size(), 8)));
    // Pads the tag to at least 8 columns; a shown_text expansion longer than 8 is kept whole.
    t.resize(std::max<std::size_t>(t.size(), 8), ' ');
    char num[16];
    // %5d right-aligns the number in five columns, e.g. 42 gives "   42".
    std::snprintf(num, sizeof num, "%5d", line_no);
    line("Line #:" + std::string(num) + "  Tag: " + t);
    line(" ");
    line("Program will use standard settings.");
    line("Press any key to continue...");
    sx_kit().wait_answer_key();
}

void show_config_note(std::string_view file_line, std::string_view where) {
    // Clears the whole screen first, unlike the warnings above, which clear only from their top
    // row.
    sx_clear_rows(0, 24, sxscreen().attr(kText));
    console_at(16);
    line(file_line);
    // The second line says what the run does; the screen says it on a line
    // of its own.
    constexpr std::string_view kRunUses = ".  The run uses the standard settings.";
    if (where.ends_with(kRunUses)) where.remove_suffix(kRunUses.size());
    line(where);
    line(" ");
    line("Program will use standard settings.");
    line("Press any key to continue...");
    sx_kit().wait_answer_key();
    // Cleared again so the next screen starts blank.
    sx_clear_rows(0, 24, sxscreen().attr(kText));
}

void warn_startup_file(std::string_view phase, std::string_view initfile) {
    console_at(20);
    // The phase is cut or padded to exactly 10 columns, so the text after it lines up for every
    // phase.
    std::string p(phase.substr(0, std::min<std::size_t>(phase.size(), 10)));
    p.resize(10, ' ');
    line("Unexpected Fatal error " + p + " program startup file: " + kit::shown_text(sx_trim(initfile)));
    line("Press any key to continue ...");
    sx_kit().wait_answer_key();
}

}  // namespace zolm
