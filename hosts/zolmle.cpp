#include "hosts/zolmle.h"

#include <cctype>
#include <string>
#include <vector>

#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/pcinifil.h"
#include "flib/runtime/run/tee.h"
#include "hosts/compose.h"
#include "hosts/host_exit.h"
#include "sx/core/sxscreen.h"
#include "sx/editor/sxedit.h"

namespace zolm::hosts {

namespace {

std::string upper_code(std::string code) {
    code.resize(2, ' ');
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

void keep_program_code() {
    const PCSTUFF& pc = pcstuff();
    pcunits().set_program_code(pc.PGMID[0], pc.PGMID[1]);
}

void set_editmode(std::int16_t mode) {
    pcstuff().EDITMODE = mode;
    runflg().editmode = mode;
}

// The sign-on panel with "Running XX ..." under it; the host then ends
// with exit_code at once.
[[noreturn]] void leave_for(const std::string& code, int exit_code) {
    kit::Screen& scr = sx_kit();
    const std::int32_t rows = host_sign_on();
    const std::string running = "Running " + code + " ...";
    sx_put(rows + 2, 5, running, sxscreen().attr(kText));
    scr.set_cursor(23, 0);
    scr.flush();
    throw HostExit(exit_code, running);
}

// The line under the editor's last screen that tells where the problem's
// instructions came from.
void announce(std::int32_t lines) {
    kit::Screen& scr = sx_kit();
    const std::int32_t a = sxscreen().attr(kText);
    int row = scr.cursor_row();
    if (row >= 22) {
        scr.scroll(0, 0, 24, 79, 3, static_cast<std::uint8_t>(a));
        row = 23;
    } else {
        ++row;
    }
    sx_clear_rows(row, row, a);
    if (lines > 0 || pcunits().print_level() <= 1) {
        const std::string text = std::string("PROGRAM INSTRUCTIONS") + (lines > 0 ? " (from Editor)" : "");
        sx_put(row, 0, text, a);
        // The output file copies the listing as the screen shows it: this
        // line among the rest.
        if (pc_tee_on()) console_tee().copy(' ', text);
    }
    scr.set_cursor(row + 1, 0);
    scr.flush();
}

// The editor's text runs with its listing on the screen, as a run of an
// input file does: the listing unit leaves its file for the console and
// the tee copies what the console shows into the output file. Output off
// (VIEWMODE 3) keeps the listing in its file.
void show_listing_on_screen(bool nul) {
    const PCSTUFF& pc = pcstuff();
    if (nul || pc.VIEWMODE == 3 || pc_tee_on()) return;
    const std::int32_t unit = pcunits().listing_unit();
    if (run_units().file_name(unit).empty()) return;
    const std::string outfile = trimmed(pc.OUTFILE);
    close_unit_checked(run_units(), unit);
    // Without its tee the listing goes back to its file, never lost.
    if (!pc_start_tee(outfile)) pc_open_listing(outfile);
}

}  // namespace

std::int32_t ZOLMLE(std::int32_t units, std::int32_t most) {
    PCSTUFF& pc = pcstuff();
    if (pcunits().ndebug() > 2) {
        console_print("In ZOLMLE()");
        console_print("Outfile = " + trimmed(pc.OUTFILE));
        console_print("Nprob, Editmode =" + std::to_string(pcunits().problem_count()) + " " +
                      std::to_string(pc.EDITMODE));
        services().runtime.wait_key();
    }
    // The editor needs a screen; without one the instructions are read.
    if (!run_has_screen()) return 0;
    const bool nul = trimmed(pc.OUTFILE) == "NUL";
    const std::string log = trimmed(pc.HOME) + "ZOLM.LOG";
    std::int32_t unit = 0;
    IPCLUN(unit, 11);
    keep_program_code();

    std::int32_t lines = 0;
    const auto running = pc.PGMID;
    std::string code(running.data(), 2);
    std::int16_t group = 0;
    if (pc.EDITMODE == 2) {
        // The host's set-up copied the input file into the run file: it is
        // the edited text.
        // With Bypass Editor chosen, the editor does not come back: FINISH
        // ends the run, a text without it leaves the console.
        lines = 1;
        const bool bypassed = sx_start_up_bypassed();
        set_editmode(bypassed ? 0 : 1);
        if (bypassed) runflg().from_file = 1;
        show_listing_on_screen(nul);
    } else {
        pc_flush_output();
        std::vector<std::int16_t> index(static_cast<std::size_t>(most) * static_cast<std::size_t>(units) * 4, 0);
        // After a problem ran (the input file's, the menu's run file's or
        // the editor's own) the editor says where its output went.
        if (pcunits().problem_count() > 0) sxview().Ran = true;
        SX(index, lines, code, group, unit);
        // Only "Run Analysis" chooses another program: the code comes
        // back in code, never through what the editor left in PGMID.
        pc.PGMID = running;
        keep_program_code();
        if (runlog().log_unit == 0) runlog().log_unit = pc_open_log(log);
        runflg().editmode = pc.EDITMODE;
        if (pc.EDITMODE == 0) runflg().from_file = 1;
        if (lines > 0) show_listing_on_screen(nul);
        if (!nul && lines > 0) {
            LINUP(3, 0);
            listing_line("");
            listing_line(" --- Following output appended to " + shown_name(trimmed(pc.OUTFILE)) + " ---");
            listing_line("");
        }
        if (lines < 0) {
            sx_kit().set_cursor(24, 0);
            throw HostExit(0);
        }
    }
    const std::string chosen = upper_code(code);
    if (chosen != upper_code(std::string(running.data(), 2))) {
        // "Run Analysis" chose another program: its own host runs the run
        // file, started by the driver from the exit code. The editor offers
        // only installed programs, so a group always comes back with one.
        put_text(pc.PGMID, chosen);
        if (pc.EDITMODE == 1) pc.EDITMODE = 2;
        bool error = false;
        PCINIFIL(1, 1, group, error);
        if (error || group < 1 || group > 8) throw HostExit(4);
        leave_for(chosen, 10 + group);
    }
    announce(lines);
    return lines;
}

}  // namespace zolm::hosts
