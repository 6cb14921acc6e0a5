#include "flib/runtime/run/pcsetups.h"
#include "flib/runtime/run/services.h"

#include <cmath>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/pcinifil.h"
#include "flib/runtime/run/runinputs.h"
#include "flib/runtime/run/tee.h"
#include "flib/runtime/run/trace.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/base/status.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/writepath.h"

namespace zolm {

namespace {

// How long a run waits for a program to write to the named pipe named as
// its instructions.
constexpr int kPipeWriterWaitSeconds = 10;

// Shows why the set-up failed and, in an interactive run, waits for a key;
// the caller reports the failure through its error flag. A batch run has
// nobody to read a prompt (it may be on a terminal all the same): it ends
// at once. A wait for a held file that the person left by a key is their
// own choice, not a fault of the set-up: its line says so, and no fatal
// error is announced after it.
void setup_failure(const std::string& line) {
    console_print(line);
    const auto wait = kit::last_refused_wait();
    const bool left = wait && wait->hold.left && line.find(wait->hold.message) != std::string::npos;
    if (!left) console_print("Fatal ZOLM Initialization Error in PCSETUPS.");
    if (QINTER()) {
        console_print("Press any key to continue ...");
        console_wait_key();
    }
    pc_stop_tee();
}

void start_values() {
    PCUNITS& u = pcunits();
    u[1] = 4;
    u[2] = 8;
    u[5] = 5;
    u[6] = 6;
    u[7] = 80;
    u[13] = 2;
    u[23] = 1;
    u[24] = 1;
    u[25] = 2;
    u[26] = 2;
    u[28] = 4;
}

void listing_text(const std::string& text) { write_record(pcunits().listing_unit(), ' ', text); }

// Takes the run file of a run that may edit its instructions, then copies
// the instructions to it or opens them as the input.
kit::Status setups_open_input(const PCSTUFF& s, const std::string& infile, const std::string& runfile) {
    // A run that may edit its instructions owns the run file for as long
    // as it runs: a second one in the same scratch directory is refused.
    if (!runfile.empty() && (s.RUNMODE == 1 || s.EDITMODE != 0)) {
        if (kit::Status st = pc_own_run_file(runfile); !st) return st;
    }
    if (infile.empty()) return kit::Status::success();
    if (pc_editor_work_file(infile))
        return kit::Status::failure("Input File cannot be opened: " + infile +
                                    " is the editor's work file, not instructions");
    // A folder, a device or a socket holds no instructions. A named pipe
    // does once a program writes to it: until then it would read as empty,
    // a run of no problems, so its writer is waited for (a while, said at
    // once), and a pipe nobody writes to runs nothing and says so.
    kit::PipeWriterWait pipe;
    if (const auto what = kit::not_a_regular_file(infile)) {
        if (*what != "a named pipe")
            return kit::Status::failure("Input File cannot be opened: " + infile + " is " + *what +
                                        ", not a file of instructions");
        if (!pipe.wait(kit::resolve_name(infile).value_or(infile), kPipeWriterWaitSeconds, pc_say_at_once))
            return kit::Status::failure("Input File cannot be opened: " + infile +
                                        " is a named pipe that no program wrote instructions to: nothing ran");
    }
    if (s.EDITMODE == 2 && s.MENUMODE == 1) {
        if (!kit::copy_file(infile, runfile).ok)
            return kit::Status::failure("Cannot copy " + infile + " to runfile: " + runfile);
    } else if (s.RUNMODE == 2 || (s.RUNMODE == 1 && s.EDITMODE == 0)) {
        if (!pc_open_input(infile)) return kit::Status::failure("Input File cannot be opened: " + infile);
    }
    return kit::Status::success();
}

// Opens the listing (outfile "NUL": none), as a file of its own or as the
// console's tee.
kit::Status setups_open_listing(const PCSTUFF& s, const std::string& infile, const std::string& outfile) {
    if (outfile == "NUL") return kit::Status::success();
    const kit::Status refused = kit::Status::failure("Output File cannot be opened: " + outfile);
    // The system's reason follows the name when it refused the open; a
    // listing another program holds, which the open waited for, names the
    // holder, and the key when the person left the wait.
    const auto refused_by = [&outfile](int err) {
        if (const auto wait = kit::last_refused_wait(); err == EBUSY && wait && wait->file == kit::hold_target(outfile))
            return kit::Status::failure("Output File cannot be opened: " + wait->hold.message);
        return kit::Status::failure(kit::system_message("Output File cannot be opened:", outfile, err));
    };
    // Writing the listing over the instructions would destroy them.
    if (!infile.empty() && kit::same_file(infile, outfile)) return refused;
    // Nor over a file the instructions read, such as their data file: the
    // next run would read the listing as cases.
    if (!infile.empty() && instruction_named_file(outfile, infile))
        return kit::Status::failure("Output File cannot be opened: " + outfile + " is named in " +
                                    infile.substr(infile.find_last_of("/\\") + 1) + ": nothing ran, it is unchanged.");
    // A listing goes only onto a listing or a person's text.
    if (const auto l = kit::resolve_name(outfile)) {
        if (const auto kind = kit::kind_refusal(*l, *l, kit::FileKind::listing))
            return kit::Status::failure("Output File cannot be opened: " + *kind);
    }
    // A listing on disk that this run may not write (its mode, a read-only
    // disk) is refused by the open, with the system's reason, before the
    // run changes any file.
    if (s.EDITMODE != 0 || s.VIEWMODE == 3)
        return pc_open_listing(outfile) ? kit::Status::success() : refused_by(run_units().open_error());
    if (!pc_start_tee(outfile)) return refused_by(console_tee().open_error());
    pc_clear_screen();
    return kit::Status::success();
}

}  // namespace

bool plot_capable(std::string_view code) {
    static constexpr std::array<std::string_view, 11> kCodes = {"XF", "XK", "XM", "XQ", "XS", "XY",
                                                                "YP", "YU", "ZD", "YW", "ZG"};
    return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

bool pc_editor_work_file(const std::string& name) {
    const PCSTUFF& s = pcstuff();
    const std::size_t slash = name.find_last_of("/\\");
    const std::string_view base =
        slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
    return kit::same_name_nocase(base, "ZOLMEDIT.TMP") ||
           kit::same_file(name, trimmed(s.SCRPATH) + "ZOLMEDIT" + trimmed(s.SCRTYPE));
}

void PCSETUPS(std::span<std::int32_t> colors, bool& error) {
    PCSTUFF& s = pcstuff();
    QINTER() = s.RUNMODE == 1;
    error = false;
    if (pcunits().ndebug() > 2) PCINIDMP("In PCsetups()...");

    start_values();
    BLINIT();
    close_run_files();
    FLINIT(kStandardUnits, kMaxKinds);
    pcunits().set_program_code(s.PGMID[0], s.PGMID[1]);
    flunit().scrpath = trimmed(s.SCRPATH);
    flunit().scrtype = trimmed(s.SCRTYPE);

    const std::string infile = trimmed(s.INFILE);
    const std::string runfile = trimmed(s.Runfile);
    if (const kit::Status st = setups_open_input(s, infile, runfile); !st) {
        setup_failure(st.message);
        error = true;
        return;
    }

    if (is_blank(s.OUTFILE)) {
        PCINIDMP("Program BUG in PCSETUPS: Outfile not defined");
        put_text(s.OUTFILE, "NUL");
    }
    const std::string outfile = trimmed(s.OUTFILE);
    const bool real_output = outfile != "NUL";
    if (const kit::Status st = setups_open_listing(s, infile, outfile); !st) {
        setup_failure(st.message);
        error = true;
        return;
    }

    if (!pc_tee_on()) {
        services().console.file_banner(infile, outfile, runfile);
    }
    if (real_output && services().listing.file_names_listed) {
        if (!infile.empty()) {
            listing_text("ZOLM Instruction File   : " + shown_name(infile));
            listing_text("");
        }
        listing_text("ZOLM Program Output File: " + shown_name(outfile));
        listing_text("");
    }

    GGLUNS& g = ggluns();
    g.Qttplt = true;
    g.LUNSAV = 0;
    g.Kpdev = 0;
    const std::string plotini = trimmed(s.PLOTINI);
    if (plotini.empty() || !kit::file_exists(plotini)) g.LunGG = kNoGraphicsConfiguration;
    else g.LunGG = plot_capable(std::string_view(s.PGMID.data(), 2)) ? -1 : 0;
    g.plotfile.fill(' ');
    if (g.LunGG == 0) put_text(g.plotfile, " <No Plot File Active>");
    if (pcunits().ndebug() > 2) {
        console_print("Lungg    =" + std::to_string(g.LunGG));
        console_print("Plotini  =" + full_text(s.PLOTINI));
        console_print("Plotfile =" + full_text(g.plotfile));
    }

    runlog().batch = !QINTER();
    runlog().log_unit = 0;
    if (QINTER()) {
        const std::string log = trimmed(s.HOME) + "ZOLM.LOG";
        // Each interactive run starts its own log. A log that cannot be
        // removed is appended to below, which loses nothing; a link planted
        // under the name meanwhile is replaced, never written through.
        if (kit::file_exists(log)) (void)kit::delete_file(log);
        runlog().log_unit = pc_open_log(log);
    }

    PCNEWS& n = pcnews();
    n.unit = 0;
    if (!put_text(n.name, trimmed(s.PGMPATH) + "ZOLMNEWS.FIL")) n.name.fill(' ');
}

void GETCOR(std::int32_t, std::int32_t& memory, std::int32_t& result) {
    result = -1;
    memory = 640 * 1024;
}

void IBSIZE() {
    if (pcprogw()[14] != 0) return;
    memdir().LOFFST = 0;
    std::int32_t mem = 0, result = 0;
    GETCOR(0, mem, result);
    workspace_startup(false, kWorkspaceWords, {}, {});
}

void SETPLT(std::int32_t line_size, std::int32_t page_length) {
    LPPLOT& p = lpplot();
    p[1] = std::min(line_size / 5 + 24, 50);
    p[2] = std::min(page_length - 8, 40);
    p[3] = p[4] = p[5] = 0;
    // MAT, PAIR, CROSS, XCOM, YCOM, GCOM, COUNT, NAME.
    constexpr bool kFlags[] = {false, true, false, false, false, false, true, false};
    for (int k = 0; k < 8; ++k) p.set_flag(13 + k, kFlags[k]);
}

void ENDTEE() {
    // A save a signal cut short is told while the tee still copies the
    // listing (the way out of an interactive run, which has no STOPIT).
    if (kit::pending_signal() != 0) settle_unfinished_save(SaveStopLine::listing_file);
    pc_stop_tee();
}

void SETUPS(std::int32_t, std::int32_t) {
    PCUNITS& u = pcunits();
    const bool restart = pcprogw()[14] != 0;
    if (restart && u.ndebug() > 2) listing_text("In SETUPS, IRSTRT<>0");
    services().runtime.reset_seeds();  // 3429 and 502
    trace().TRACEC = 1;

    if (!restart) {
        // The debug level from the command line and the start-up file stays.
        u[5] = 5;
        u[6] = 6;
        auto dnews = kit::get_env("DNEWS");
        if (!dnews) {
            write_record(u.listing_unit(), ' ', "");
            listing_text("Fatal Initialization Error - DNEWS not in Environment");
        } else {
            std::string dir = *dnews;
            // Trailing blanks and a final "\" go, unless a folder has that
            // very name (a Linux folder may end in either).
            if (!kit::is_directory(dir)) {
                dir.resize(kit::trim_right(dir).size());
                if (!dir.empty() && dir.back() == '\\') dir.pop_back();
            }
            if (!dir.empty() && dir.back() == '/') dir.pop_back();
            if (!put_text(pcnews().name, dir + "/NEWS.FIL")) {
                write_record(u.listing_unit(), ' ', "");
                listing_text("DNEWS names a directory too long for the news file: news not used");
                pcnews().name.fill(' ');
            }
        }
    }

    // The missing-value code M = 2^108 and the blank value (0).
    pcmiss().word[0] = std::ldexp(1.0f, 108);
    pcmiss().word[1] = 0.0f;
    PROBLM& p = problm();
    p.blank_nonzero = pcmiss().word[1] != 0.0f ? 1 : 0;
    p.word(12) = 4;
    p.word(13) = 1;
    p.word(14) = 1;
    p.word(15) = 80;
    p.word(18) = 10;
    p.word(19) = 39;
    p.word(26) = 2;
    p.word(35) = 10;
    // The error state starts afresh for the program's problems; what the
    // run wrote before (a damaged configuration's note, which could fail)
    // stays the run's, so that its exit code still tells.
    const std::int32_t written = ctlerr().run_highest;
    start_ctlerr();
    ctlerr().run_highest = written;
    ctlhed() = CTLHED{};
    if (QINTER()) {
        u[14] = 24;
        u[7] = 80;
        u[19] = 1;
    } else {
        u[14] = 59;
        u[7] = 132;
        u[19] = 3;
    }
    u[20] = 3;
    u[11] = 0;
    u[15] = 0;
    BLINIT();

    if (QINTER() && runlog().log_unit != 0) {
        REWINE(runlog().log_unit);
    } else if (QINTER()) {
        runlog().log_unit = pc_open_log(trimmed(pcstuff().HOME) + "ZOLM.LOG");
    }

    IBSIZE();
    if (u.ndebug() > 2) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "IBSIZE RETURNED LENGTH =%7d", memdir().LENGTH + 2);
        listing_text(buf);
    }
    SETPLT(u[7], u[14]);
}

}  // namespace zolm
