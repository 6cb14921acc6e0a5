#include "launcher/mx1.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "flib/runtime/run/pcinifil.h"
#include "launcher/mx1args.h"
#include "launcher/stale_lock.h"
#include "menu/mx2.h"
#include "menu/mxoutin.h"
#include "menu/mxrun.h"
#include "menu/pcmakcfg.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/runlock.h"
#include "sx/console/startup_screens.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/programs/mxprograms.h"

namespace zolm {
namespace {

constexpr int kSignonWindow = 101;
constexpr int kInstalledCapacity = 60;
// The error box starts on the first row below the sign-on panel.
constexpr int kErrorBoxRowOffset = 5;

void to_stdout(std::string_view text) {
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// The exit path: the "Running" line, the debug dump, then the screen is
// closed and the "Running" line repeated on the terminal, with a message
// no key has passed yet. A failure (4) says so in one line on the errors
// instead, in every mode: why (or that message, or "FAILURE").
int finish(int exit_code, const std::string& running, std::int32_t rowoff, const std::string& why = {}) {
    std::string last;
    // A message no key has passed yet (an output name refused) is repeated
    // on the terminal, which is all that is left of the screen once it
    // closes.
    std::string unread;
    if (kit::screen_is_open()) {
        kit::Screen& scr = sx_kit();
        unread = sx_unread_message();
        scr.show_cursor(true);
        if (exit_code > 10) {
            last = "Running " + std::string(sx_trim(running)) + " ...";
            sx_put(rowoff + 2, 5, last, sxscreen().attr(kText));
        }
        scr.set_cursor(23, 0);
        scr.flush();
    }
    if (pcunits().ndebug() > 2) PCINIDMP("At end of MX1...");
    kit::close_screen();
    // A failure's unread message goes in its line on the errors, unless
    // the line says why in other words.
    if (!unread.empty() && (exit_code != 4 || !why.empty())) to_stdout(unread);
    if (!last.empty()) to_stdout(last);
    if (exit_code == 4) {
        const std::string program(sx_trim(running));
        const std::string text = !why.empty() ? why : !unread.empty() ? unread : "FAILURE";
        std::fprintf(stderr, "zolm90: %s%s\n", program.empty() ? "" : (program + " not run: ").c_str(), text.c_str());
    }
    return exit_code;
}

// A listing is written into a file: a folder or a socket under the output
// file's name takes none, and the run is refused before it starts.
std::optional<std::string> listing_place_refusal(const std::string& output) {
    if (output.empty()) return std::nullopt;
    const auto what = kit::not_a_regular_file(output);
    if (!what || (*what != "a folder" && *what != "a socket")) return std::nullopt;
    // The message line shows 78 characters: the name without its directory.
    return "Output " + output.substr(output.find_last_of("/\\") + 1) + " is " + *what + ", not a file: nothing ran.";
}

}  // namespace

void ERRMSG(int window, int& row, kit::ImageSpan screen, std::string_view line1, std::string_view line2) {
    kit::Screen& scr = sx_kit();
    SXREDRAW(screen);
    const std::int32_t attr = sxscreen().attr(kText);
    sx_clear_rows(row, 23, attr);
    auto line = [&](int advance, int col, std::string_view text) {
        row += advance;
        WXBLDW(window, row, col, text, 0);
    };
    line(0, 10, "ZOLM Command Line Error:");
    line(2, 10, line1);
    if (!sx_trim(line2).empty()) line(1, 10, line2);
    line(2, 10, "ZOLM Command Usage:");
    line(1, 10, "ZOLM xx {{IN=}inputfile} {{OUT=}outputfile} {/B|/Q|/I} {/N}");
    line(2, 10, "Use HELP from ZOLM Menu for additional details.");
    line(1, 20, "Press any key for ZOLM Menu");
    scr.flush();
    scr.wait_answer_key();
}

int launcher_main(const std::vector<std::string>& args) {
    PCSTUFF& s = pcstuff();
    SXSCREEN& x = sxscreen();
    x.Jcontext = 3;
    pcinimod().Qnoedit = false;
    put_text(s.BUILDDATE, kBuildDate);

    // A damaged configuration file, or a ZOLMCFG that names none, does not
    // stop the launcher: its message stays on the message line (and on the
    // terminal after the launcher) instead of waiting for a key that a
    // batch run may not have.
    pc_config_error_told(CfgErrorTold::warnings_by_caller);
    PCGETCFG(x.WXattr, 7);
    const auto config_note = pc_config_note();
    if (!kit::file_exists(trimmed(s.CFGFILE))) {
        bool error = false;
        // The standard settings; the launcher goes on with the settings it
        // holds.
        PCMAKCFG(1, error);
    }
    // The command line is read before the screen opens: a line it refuses
    // is named on the errors first, so that without a terminal the person
    // learns what was wrong with it, not only that the screen needs one.
    std::array<std::int16_t, 4> settings{};
    mx1_start_settings(settings);
    std::array<InstalledEntry, kInstalledCapacity> installed{};
    std::int16_t count = 0;
    MXONLINE(installed, kInstalledCapacity, count);
    LaunchRequest r;
    if (count == 0) {
        r.exit_code = 2;
    } else if (count > 0) {
        const SplitWords split = mx1_split_words(args);
        // The errors get the line whole; the box the part that fits it.
        std::string whole_line1;
        // The tenth word may be empty (a quoted '').
        if (split.too_many || !split.refused.empty()) {
            // A word is shown in full only while it fits the box.
            const std::string shown = split.refused.size() > 30 ? split.refused.substr(0, 27) + "..." : split.refused;
            r.error_line1 = "Invalid Command Line Argument \"" + shown + "\"";
            whole_line1 = "Invalid Command Line Argument \"" + split.refused + "\"";
            r.error_line2 = split.too_many ? "-- More than 9 words given." : "-- Word longer than 4095 characters.";
        } else {
            r = mx1_read_command(split.words,
                                 std::span<const InstalledEntry>(installed.data(), static_cast<std::size_t>(count)),
                                 settings);
            whole_line1 = r.error_line1;
        }
        // Named on the errors in every mode, the in-memory screen of a
        // batch run without a terminal too: its box cuts a long line.
        if (!r.error_line1.empty())
            std::fprintf(stderr, "zolm90: ZOLM Command Line Error: %s%s%s\n", whole_line1.c_str(),
                         sx_trim(r.error_line2).empty() ? "" : " ", std::string(sx_trim(r.error_line2)).c_str());
    }
    XVIDEO(x.Jvmode);
    MX2INIT();
    // The start-up file of the last run is left as it is until a program is
    // about to run (it is rewritten whole then): the menu's VIEW reads the
    // last run's output name from it.

    std::int32_t rowoff = 0;
    MXSIGNON(kSignonWindow, x.attr(kMenu), rowoff);
    kit::ScreenImage signon{};
    sx_kit().save(signon);
    if (config_note) SXERR(pc_config_note_line());
    // The configuration's note, while still unread, is no reason for what
    // happens to the run after it.
    const std::string config_said = config_note ? sx_unread_message() : std::string();

    if (count < 0) return finish(4, "", rowoff);
    if (count > 0) {
        if (!r.tail) return finish(r.exit_code, r.running, rowoff);
        if (!r.error_line1.empty()) {
            int row = rowoff + kErrorBoxRowOffset;
            ERRMSG(kSignonWindow, row, signon, r.error_line1, r.error_line2);
            mx1_reset_after_error(r);
        }
    }
    mx1_run_modes(r);
    // A command line that runs nothing (an error box, an empty line, "/D",
    // nothing installed) writes nothing: neither a start-up file nor the
    // removal of the last run's work output.
    if (r.exit_code <= 10) return finish(r.exit_code, r.running, rowoff);
    // The start-up file and the last run's work output are one run's at a
    // time: beside another run of this directory nothing is written.
    kit::RunLock lock;
    // A lock file another user's run left behind is no lock: it goes.
    if (!kit::get_env(kit::kRunLockFdVariable)) {
        if (const kit::Status clear = clear_stale_foreign_lock(); !clear) return finish(4, "", rowoff, clear.message);
    }
    if (const kit::Status held = lock.take(); !held) return finish(4, "", rowoff, held.message);
    if (lock.read_only()) {
        // The message line holds 78 characters; the errors get the folder.
        SXERR("The working folder is read-only: a run cannot write its files here.");
        return finish(4, "", rowoff, kit::read_only_folder_message());
    }
    // The output file is named first, without its question: one that is a
    // file the run reads is refused before the question, whose Overwrite
    // removes the old file.
    std::int16_t status = 2;
    MXSETINI(settings, signon, false, status);
    if (const auto refusal = run_output_refusal(trimmed(pcstuff().OUTFILE), trimmed(pcstuff().INFILE))) {
        SXERR(*refusal);
        return finish(4, "", rowoff);
    }
    if (const auto refusal = listing_place_refusal(trimmed(pcstuff().OUTFILE))) {
        SXERR(*refusal);
        return finish(4, "", rowoff);
    }
    // The launcher reads no key before the question: every key typed so
    // far, a key script's without <Wait> too, was typed ahead of it and
    // answers nothing.
    sx_kit().set_aside_script_keys(true);
    MXSETINI(settings, signon, true, status);
    sx_kit().set_aside_script_keys(false);
    if (status == 1) {
        // Cancelled at the question: the note stays a note on the terminal.
        const std::string now = sx_unread_message();
        const bool note_only = !config_said.empty() && (now.empty() || now == config_said);
        return finish(4, r.running, rowoff, note_only ? "Cancelled: nothing was run" : "");
    }
    bool error = false;
    PCINIFIL(1, 1, r.group, error);
    // The reason it showed went with the key: the errors get it again.
    if (error) return finish(4, r.running, rowoff, pc_initfile_failure());
    return finish(r.exit_code, r.running, rowoff);
}

}  // namespace zolm
