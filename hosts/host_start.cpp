#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <string>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "flib/runtime/run/pcinifil.h"
#include "flib/runtime/run/pcsetups.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/stopit.h"
#include "flib/runtime/run/tee.h"
#include "flib/runtime/run/trace.h"
#include "hosts/compose.h"
#include "hosts/dispatch.h"
#include "hosts/host_exit.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/runlock.h"
#include "platform/kit/files/writepath.h"
#include "platform/kit/screen/screen.h"
#include "platform/units/units.h"
#include "sx/core/sxscreen.h"

namespace zolm::hosts {

namespace {

// The row the set-up's lines begin on, a row below the sign-on panel.
constexpr int kSetUpLinesRow = 20;

// The instruction reader takes the run's modes from the start-up.
void take_run_modes() {
    const PCSTUFF& s = pcstuff();
    probop().qinter = QINTER();
    RUNFLG& rf = runflg();
    rf.runmode = s.RUNMODE;
    rf.viewmode = s.VIEWMODE;
    rf.menumode = s.MENUMODE;
    rf.editmode = s.EDITMODE;
    rf.from_file = s.EDITMODE == 0 ? 1 : 0;
}

int run(const HostDef& host, const std::string& args) {
    PCSTUFF& s = pcstuff();
    put_text(s.BUILDDATE, kBuildDate);
    float seconds = 0;
    TIMET(seconds, 0);  // the time base of the run's CPU time
    const std::int32_t level = command_line_level(args);
    pcunits().ndebug() = level;

    // The screen colours Text, Mark, Menu, Brit, Flip, Titl, Err.
    auto& colors = sxscreen().WXattr;
    pc_config_error_told(CfgErrorTold::warnings_by_caller);
    PCGETCFG(colors, 7);

    // The working directory's start-up file and run file are one run's at
    // a time: beside another run of this directory the host does not start.
    // A start-up file of its own (ZOLMINIT, given by a program that starts
    // the host for itself) is nobody else's.
    kit::RunLock lock;
    if (const auto own = kit::get_env("ZOLMINIT"); !own || own->empty()) {
        if (const kit::Status held = lock.take(); !held) {
            console_print(std::string(host.name) + ": " + held.message);
            return 4;
        }
        if (lock.read_only()) {
            console_print(std::string(host.name) + ": " + kit::read_only_folder_message());
            return 4;
        }
    }

    std::int16_t group = 0;
    bool bad = false;
    PCINIFIL(0, 1, group, bad);
    pcunits().ndebug() = std::max(pcunits().ndebug(), level);
    if (pcunits().ndebug() > 2) PCINIDMP("After PCinifil()...");
    if (bad) {
        console_print("Bad or missing initialization file: " + kit::shown_text(pc_initfile_name()));
        console_print(" ");
        console_print("Usage:");
        console_print("  ZOLM xx {{IN=}inputfile} {{OUT=}outputfile} {/B|/I|/Q} {/N}");
        return 4;
    }

    // A program the host cannot run is refused before the run's files are
    // set up: no listing is started for it.
    if (const auto refusal = program_refusal(host)) {
        console_print(*refusal);
        return 4;
    }

    // An interactive run that shows its screens signs on first.
    if (s.RUNMODE == 1 && run_has_screen()) {
        host_sign_on();
        // What the set-up says before the run's screen (a wait for a file
        // another program holds, why a file cannot be opened) goes below
        // the panel, where it is read without covering it.
        kit::screen().set_cursor(kSetUpLinesRow, 0);
    }
    bool error = false;
    PCSETUPS(colors, error);
    if (error) return 4;
    // A damaged configuration file, or a ZOLMCFG that names none, did not
    // stop the run: its listing says which line was refused or which file
    // was missing, and that the standard settings were used.
    if (const auto note = pc_config_note()) instr_message(-1, {(*note)[0], (*note)[1]});
    sxscreen().JALun = 1;
    take_run_modes();

    std::int32_t status = 0;
    PCRUNPGM(host, status);
    return status;
}

// Whether the run's console is the screen: an interactive run that shows
// its screens, with the console unit not sent to a file.
bool console_is_screen() {
    return pcstuff().RUNMODE == 1 && run_has_screen() && kit::screen_is_open() &&
           run_units().file_name(units::kConsoleUnit).empty();
}

// The text rows of the screen down to the last one that is not blank,
// each without its trailing blanks.
std::string screen_lines() {
    std::string out;
    std::size_t kept = 0;
    std::array<kit::Cell, kit::kCols> row{};
    for (int r = 0; r < kit::kRows; ++r) {
        const int n = kit::screen().read_row(r, 0, row);
        std::string line;
        int end = n;
        while (end > 0 && row[static_cast<std::size_t>(end - 1)].ch == ' ') --end;
        for (int c = 0; c < end; ++c) kit::cp437_append_utf8(row[static_cast<std::size_t>(c)].ch, line);
        out += line + "\n";
        if (end > 0) kept = out.size();
    }
    out.resize(kept);
    return out;
}

// A run without a screen (a batch run) on its terminal: Esc typed there
// leaves the wait too (Ctrl-C is the terminal's signal, which stops the
// run in order). The terminal is looked at in character mode without echo
// and left at once as it was, so that what reads it after the wait (the
// key a batch run waits for) finds it unchanged; what was typed there
// meanwhile is read with the look. An Esc that begins a key's sequence (a
// cursor key) is no Esc.
std::string terminal_leave_key() {
    if (!run_has_terminal() || ::isatty(STDIN_FILENO) != 1 || ::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) return {};
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return {};
    termios look = saved;
    look.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    look.c_cc[VMIN] = 0;
    look.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &look) != 0) return {};
    std::string typed;
    std::array<char, 64> buf{};
    for (ssize_t n = 0; (n = ::read(STDIN_FILENO, buf.data(), buf.size())) > 0;)
        typed.append(buf.data(), static_cast<std::size_t>(n));
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    for (std::size_t at = typed.find('\x1b'); at != std::string::npos; at = typed.find('\x1b', at + 1)) {
        if (at + 1 < typed.size() && (typed[at + 1] == '[' || typed[at + 1] == 'O')) continue;
        // The terminal echoed what was typed after the wait's line ("^["):
        // that line is cleared for what the run says next.
        if ((saved.c_lflag & ECHO) != 0) {
            std::fputs("\r\x1b[K", stdout);
            std::fflush(stdout);
        }
        return "Esc";
    }
    return {};
}

// A run without a screen on its terminal waits for any key, as a run's
// screen does, not for a whole line: the terminal is read in character
// mode without echo for that one key (with the rest of a cursor key's
// sequence) and left at once as it was. A signal meanwhile (Ctrl-C) puts
// the terminal back and ends the run in order. False when the run has no
// such terminal: the run's own wait is the one to take.
bool terminal_key_wait() {
    if (pcstuff().RUNMODE == 1 && run_has_screen()) return false;
    if (!run_has_terminal() || ::isatty(STDIN_FILENO) != 1 || ::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) return false;
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios look = saved;
    look.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    look.c_cc[VMIN] = 0;
    look.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &look) != 0) return false;
    pc_flush_output();
    std::fflush(stdout);
    std::array<char, 64> buf{};
    bool typed = false;
    // The signals that end the run are let in only inside the poll, so
    // that one that comes just before it is not slept through.
    sigset_t ending{}, before{};
    sigemptyset(&ending);
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&ending, sig);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    while (!typed && kit::pending_signal() == 0) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::ppoll(&in, 1, nullptr, &before) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if ((in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) break;
        if ((in.revents & POLLIN) == 0) continue;
        const ssize_t n = ::read(STDIN_FILENO, buf.data(), buf.size());
        if (n <= 0) break;  // the terminal is gone
        typed = true;
        // The rest of a key's sequence comes with it or a moment later.
        if (buf[0] == '\x1b' && n == 1 && ::poll(&in, 1, 50) > 0) (void)::read(STDIN_FILENO, buf.data(), buf.size());
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The key is not echoed: the next line begins below the prompt.
    std::fputs("\n", stdout);
    std::fflush(stdout);
    kit::end_if_signalled();
    return true;
}

// The end of a batch run that a signal stopped: the reason, then the
// orderly stop's lines; the files are closed by the caller.
// The key, Esc or Ctrl-C, typed on the run's screen while it waits for a
// file another program holds (empty: none): the wait is left. The other
// keys typed meanwhile stay for the reads after the wait, in their order.
std::string leave_key_typed() {
    if (!kit::screen_is_open()) return terminal_leave_key();
    kit::Screen& scr = kit::screen();
    std::deque<kit::Key> typed = scr.take_typed_keys();
    const auto leave = std::find_if(typed.begin(), typed.end(), [](const kit::Key& k) {
        return k.klass == kit::kClassEscape || (k.klass == kit::kClassControl && k.character == 3);
    });
    std::string key;
    if (leave != typed.end()) {
        key = leave->klass == kit::kClassEscape ? "Esc" : "Ctrl-C";
        typed.erase(leave);
    }
    scr.put_back_typed_ahead(std::move(typed));
    return key;
}

std::string stop_line(int sig) { return std::string("*** FAILURE *** RUN STOPPED BY A SIGNAL: ") + ::strsignal(sig); }

void stopped_by_signal(int sig) {
    try {
        listing_line("");
        listing_line(" " + stop_line(sig));
        STOPIT("SIGNAL", 0);
    } catch (const StopRun&) {
        // The orderly stop closed the files.
    }
}

// The end of an interactive run that a signal stopped (its window closed
// at a pause, a kill): the reason goes into the listing's file alone, for
// the screen may be gone and no key is waited for. A terminal whose input
// ended with no signal was closed all the same: a hang-up.
void interactive_stopped_by_signal(int sig) {
    const std::string line = stop_line(sig != 0 ? sig : SIGHUP);
    units::Units& table = run_units();
    const std::int32_t listing = pcunits().listing_unit();
    if (!table.file_name(listing).empty()) {
        write_listing_record(table, listing, ' ', "");
        write_listing_record(table, listing, ' ', line);
    } else if (pc_tee_on()) {
        console_tee().copy(' ', "");
        console_tee().copy(' ', line);
    }
}

}  // namespace

int host_main(const HostDef& host, int argc, char** argv) {
    std::string args;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) args += ' ';
        args += argv[i];
    }
    int code = 4;
    std::string last;
    bool ended = false;  // the run ran to its end or was stopped
    // A signal that ends the run (its window closed at a pause, a kill)
    // keeps the listing and the log written so far: the files are closed as
    // at the end of a run, and the host then ends as the signal would have
    // (never with 0). A batch run, which has no key wait, stops so at its
    // next listing record or case, and its listing says why.
    kit::leave_lock_waits_on(leave_key_typed);
    services().runtime.wait_key = [wait = services().runtime.wait_key] {
        if (!terminal_key_wait() && wait) wait();
    };
    const int keep = kit::add_ending_action([] {
        if (!QINTER()) stopped_by_signal(kit::pending_signal());
        else interactive_stopped_by_signal(kit::pending_signal());
        ENDTEE();
        close_run_files();
    });
    try {
        code = run(host, args);
        ended = true;
    } catch (const HostExit& leave) {
        // The host ends at once with the code the editor gave.
        code = leave.code();
        last = leave.last_line();
    } catch (const StopRun& stop) {
        // An orderly stop ends the run with 0; a fatal one with 4.
        code = stop.exit_code();
        ended = true;
    } catch (const std::exception& e) {
        console_print(std::string("Program Bug: ") + e.what());
        code = 4;
    }
    // A run whose console was the screen leaves its last lines on the
    // terminal, as a console keeps them: the lines written after the plot
    // viewer or a pause would otherwise go with the screen.
    const std::string console = ended && last.empty() && console_is_screen() ? screen_lines() : std::string();
    kit::drop_ending_action(keep);
    ENDTEE();
    close_run_files();
    if (!last.empty()) {
        // The screen goes back to the terminal, which keeps the last line.
        kit::close_screen();
        std::printf("%s\n", last.c_str());
    } else if (!console.empty()) {
        kit::close_screen();
        std::fputs(console.c_str(), stdout);
    }
    // A run whose listing holds an error does not end as a success.
    code = run_exit_code(code);
    // Output that could not be written makes the run a failure, also after
    // an orderly end: the console says what was lost and why.
    for (const std::string& text : lost_output()) std::fprintf(stderr, " %s\n", text.c_str());
    if (!lost_output().empty()) code = 4;
    return code;
}

}  // namespace zolm::hosts
