/*
 * Pauses program output at a full screen with a prompt row that waits for a key: continue, quit,
 * stop pausing, run a command, show help, set a debug level, or scroll back through the output.
 * Scrolling stops the console tee that copies the screen into OUTFILE, reads that file back
 * through ListingReader, and starts the tee again when the pause ends. The whole screen is saved
 * on entry and restored on exit, so neither the prompt nor the scroll-back views stay.
 * screen_pager wraps PCPRTPAG and returns the answer it chose.
 */
#include "sx/console/pcpager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/tee.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/processes/process.h"
#include "platform/kit/screen/keys.h"
#include "sx/console/listing_reader.h"
#include "sx/console/screen_console.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxdoscmd.h"

namespace zolm {
namespace {

constexpr int kPromptRow = 24;
constexpr int kWindowRows = 24;    // rows 0..23 show the output
constexpr int kRecordWidth = 140;  // characters of a record shown
// Column 62 plus the 79 columns of the window reaches column 140, the last of kRecordWidth.
constexpr int kLastColumn = 62;    // first record column at the far right

// The prompt pieces, with the arrows of the PC character set.
const std::string kArrows = "    \x1B\x12\x1A PgUp PgDn,";
constexpr std::string_view kRest = "  (H)elp,  (Q)uit,  (N)oPause,  (D)os,  or ENTER for more...";

std::int32_t text_colour() { return sxscreen().attr(kText); }

void draw_prompt(int row, bool viewable) {
    // With the key line turned off nothing is drawn, and the pause waits without a prompt.
    if (!services().pager.key_line) return;
    sx_put(row, 1, viewable ? kArrows : std::string(18, ' '), sxscreen().attr(kTitl));
    sx_put(row, 19, kRest, sxscreen().attr(kTitl));
}

// The scroll-back of one pause: the file position and window column are
// kept from key to key.
struct ScrollBack {
    ListingReader file;
    int column = 1;

    // Each read advances the file position, so after a full window it sits 24 records past the
    // window's top row; key() counts its steps back from there.
    void show() {
        sx_clear_rows(0, kWindowRows - 1, text_colour());
        std::string rec;
        for (int r = 0; r < kWindowRows; ++r) {
            if (!file.read(rec)) break;  // end of the output: the rest stays blank
            rec.resize(kRecordWidth, ' ');
            int col = 0;
            // Past the first column, a left marker in column 0 pushes the text one column right.
            if (column > 1) {
                sx_put(r, 0, "\x11", text_colour());
                col = 1;
            }
            sx_put(r, col, std::string_view(rec).substr(static_cast<std::size_t>(column - 1), 79), text_colour());
            // A right marker shows when the trimmed record has at least column-1+79 characters; at
            // column 1 that is 79 or more.
            if (sx_trim(rec).size() >= static_cast<std::size_t>(column - 1 + 79)) sx_put(r, 79, "\x10", text_colour());
        }
    }

    // One editing key; false when the key has no scroll meaning.
    bool key(const kit::Key& k) {
        // Since the position is 24 past the top after show, each step back is 24 plus the move:
        // PgUp 45 shows 21 records higher, PgDn 3 shows 21 lower, Up 25 and Down 23 move one, and
        // the column keys redraw the same rows. On the first key the file is just opened with its
        // position at the end, so e.g. PgUp starts 45 records before the end.
        std::size_t back = 0;
        switch (k.scan) {
            case kit::scan::kPgUp:
                back = 45;
                break;
            case kit::scan::kPgDn:
                back = 3;
                break;
            case kit::scan::kUp:
                back = 25;
                break;
            case kit::scan::kDown:
                back = 23;
                break;
            case kit::scan::kLeft:
                // Columns move by 20 within 1 to 62; from 61, Right gives 62, not 81.
                back = 24, column = std::max(column - 20, 1);
                break;
            case kit::scan::kRight:
                back = 24, column = std::min(column + 20, kLastColumn);
                break;
            case kit::scan::kCtrlLeft:
                back = 24, column = 1;
                break;
            case kit::scan::kCtrlRight:
                back = 24, column = kLastColumn;
                break;
            case kit::scan::kHome:
                file.rewind();
                break;
            case kit::scan::kEnd:
                // End then back 24 shows the last 24 records; Home with no step back shows the
                // first.
                file.to_end(), back = 24;
                break;
            default:
                return false;
        }
        file.backspace(back);
        show();
        return true;
    }
};

}  // namespace

std::int32_t screen_pager(std::int32_t unit) {
    std::int32_t answer = kPageContinue;
    PCPRTPAG(unit, answer);
    return answer;
}

bool screen_key_waiting() { return sx_kit().key_waiting(); }

void screen_discard_keys() { sx_kit().discard_keys(); }

void screen_show_heading(std::string_view text) {
    kit::Screen& scr = sx_kit();
    const int r = scr.cursor_row();
    sx_clear_rows(r, r, text_colour());
    sx_put(r, 0, text.substr(0, std::min<std::size_t>(text.size(), 79)), text_colour());
    scr.set_cursor(r, 0);
}

void PCPRTPAG(std::int32_t unit, std::int32_t& answer) {
    (void)unit;  // the output file is read back through its own reader
    kit::Screen& scr = sx_kit();
    scr.show_cursor(false);
    kit::ScreenImage saved{};
    scr.save(saved);

    // OUTFILE of the run's settings, which the console tee copies into.
    const std::string outfile(sx_trim(trimmed(pcstuff().OUTFILE)));
    // The tee is taken to be copying on entry; it is stopped only at the first scroll key, before
    // the file is opened for reading.
    auto stop_tee = [] { console_tee().stop(); };
    auto start_tee = [&] { (void)console_tee().start(outfile); };
    // An empty name or NUL leaves nothing to read back, so scroll keys fall through to the beep.
    bool viewable = !outfile.empty() && outfile != "NUL";
    bool tee_running = true;

    int row = scr.cursor_row();
    // Output that stopped mid-line puts the prompt on the next row, at most row 24; with the key
    // line on, the prompt always goes on row 24, and output already there is scrolled up one line
    // first.
    if (scr.cursor_col() != 0) row = std::min(row + 1, kPromptRow);
    if (services().pager.key_line) {
        if (row == kPromptRow) scr.scroll(0, 0, 24, 79, 1, static_cast<std::uint8_t>(text_colour()));
        row = kPromptRow;
    }

    ScrollBack back;
    answer = kPageContinue;
    draw_prompt(row, viewable);
    for (bool asking = true; asking;) {
        const kit::Key k = scr.wait_key();
        const bool letter = k.klass == kit::kClassPrintable || k.klass == kit::kClassNumeric;
        const int up = letter && k.character >= 'a' && k.character <= 'z' ? k.character - 32 : k.character;
        if (k.klass == kit::kClassEnter) {
            answer = kPageContinue;
            asking = false;
        } else if (k.klass == kit::kClassEditing && viewable) {
            if (tee_running) {
                tee_running = false;
                stop_tee();
                // An unreadable file ends scrolling for this pause: the tee restarts and the
                // prompt is drawn again without the arrows.
                if (!back.file.open(outfile)) {
                    viewable = false;
                    start_tee();
                    tee_running = true;
                    draw_prompt(row, viewable);
                    continue;
                }
                // The file is opened once per pause; later keys keep its position and column.
                back.column = 1;
            }
            if (!back.key(k)) scr.beep();
        } else if (k.klass == kit::kClassAlt && k.scan >= kit::scan::kAlt1 && k.scan <= kit::scan::kAlt1 + 3) {
            pcunits().ndebug() = k.scan - kit::scan::kAlt1 + 1;
        } else if (letter && up == 'Q') {
            answer = kPageQuit;
            asking = false;
        } else if (letter && up == 'N') {
            answer = kPageNoPause;
            asking = false;
        } else if (letter && up == 'D') {
            // The prompt row is cleared and the cursor shown for the command's input, then the
            // prompt is drawn again for the next key.
            sx_clear_rows(row, row, text_colour());
            scr.set_cursor(row, 0);
            scr.show_cursor(true);
            PCBSYSTM();
            scr.show_cursor(false);
            scr.set_cursor(row, 0);
            draw_prompt(row, viewable);
        } else if ((letter && up == 'H') || (k.klass == kit::kClassFunction && k.scan == kit::scan::kF1)) {
            PCPAGHLP(row, viewable);
        } else {
            scr.beep();
        }
    }

    // The tee is restarted only when this pause stopped it and the file had been opened.
    if (viewable && !tee_running) start_tee();
    scr.set_cursor(row, 0);
    scr.restore(saved);
    scr.show_cursor(true);
}

// Draws help in the ten rows above the prompt row; rows above the top are left out, so with the
// prompt at row 5 only the last five lines appear. Any key restores the screen.
void PCPAGHLP(std::int32_t row, bool viewable) {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    const std::int32_t a = text_colour();
    sx_clear_rows(row - 10, row - 1, a);
    auto line = [&](int r, int col, std::string_view text) {
        if (r >= 0) sx_put(r, col, text, a);
    };
    line(row - 10, 0, std::string(80, '\xC4'));
    line(row - 9, 3,
         viewable ? "Use the arrow keys, PgUp, PgDn to scroll through program output."
                  : "Output viewing is unavailable since you set the output file to NUL.");
    line(row - 7, 5, " (N)oPause  - Turns off page pausing (continuous program output)");
    line(row - 6, 5, " (Q)uit     - Terminates current problem and either returns to");
    line(row - 5, 5, "              editor or stops the program, depending on Run Mode.");
    line(row - 4, 5, " (D)os      - To execute a DOS command; Enter a blank line");
    line(row - 3, 5, "              to exit to DOS for several commands.");
    line(row - 2, 5, " Enter Key  - Continue with program.");
    line(row - 1, 5, "Press any key to continue...");
    scr.wait_answer_key();
    scr.restore(saved);
}

void PCBSYSTM() {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    const std::int32_t a = text_colour();
    // Window 0's colour is kept to be put back after the command line is read in the text colour.
    const kit::WindowDef whole = scr.window(0).value_or(kit::WindowDef{});
    scr.set_window_attr(0, static_cast<std::uint8_t>(a));
    scr.write_console(0, "DOS Command> ");
    const std::string line = screen_read_line();
    scr.set_window_attr(0, whole.attr);
    run_typed_command(line, " Press any key to continue ... ", false, a, saved);
    // The pager takes the current directory after the command, which the command could have
    // changed.
    services().pager.set_cwd(kit::current_directory());
}

}  // namespace zolm
