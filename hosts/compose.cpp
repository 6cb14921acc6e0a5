#include "hosts/compose.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>

#include "flib/casedata/savefile/sf_input.h"
#include "flib/casedata/savefile/sf_output.h"
#include "flib/casedata/transform/random.h"
#include "flib/instructions/paragraphs/case_listing.h"
#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/print/inprn.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/tee.h"
#include "hosts/zolmle.h"
#include "platform/gkit/raster_device.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/files/environ.h"
#include "platform/units/units.h"
#include "plot/hostplot/pyhooks.h"
#include "sx/console/pcpager.h"
#include "sx/console/screen_console.h"
#include "sx/console/startup_screens.h"
#include "sx/core/sxscreen.h"
#include "sx/widgets/sxdoscmd.h"

namespace zolm::hosts {

namespace {

// An interactive run on a terminal shows its screens and pauses through
// the screen library; any other run never opens the terminal. The start-up
// file sets the run mode, so this is asked when a screen service is used.
bool screens_shown() { return pcstuff().RUNMODE == 1 && run_has_screen(); }

// While the run shows its screens the console is the screen: the console
// unit's records, prompts and typed lines go through it, so that the
// pager, the editor and the panels save and restore what the run showed.
bool console_on_screen(std::int32_t unit) {
    return unit == units::kConsoleUnit && screens_shown() && run_units().file_name(unit).empty();
}

// The keyboard is the screen's for the input unit on the console.
bool keyboard_on_screen(std::int32_t unit) {
    return unit == units::kInputUnit && screens_shown() && run_units().file_name(unit).empty();
}

// A line the person types on standard input while the input unit reads a
// file, a byte at a time so that nothing after its line end is taken from
// whoever reads next; no line at the end of the input. The signals that
// end the run are let in only while it waits, so that a stop is not slept
// through: the run then ends in order.
std::optional<std::string> typed_line() {
    std::string line;
    bool any = false, end = false;
    sigset_t ending{}, before{};
    sigemptyset(&ending);
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&ending, sig);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    while (kit::pending_signal() == 0) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::ppoll(&in, 1, nullptr, &before) < 0) {
            if (errno == EINTR) continue;
            end = true;
            break;
        }
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            end = true;
            break;
        }
        any = true;
        if (c == '\n') break;
        line += c;
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    kit::end_if_signalled();
    if (end && !any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A line the person types: on the screen while it shows, else the input
// unit's when it is the console, else standard input's (the instructions
// come from a file on the input unit: none of its lines is a typed one).
std::optional<std::string> keyboard_line() {
    if (screens_shown()) return screen_read_line();
    if (run_units().file_name(units::kInputUnit).empty()) return read_unit_line(run_units(), units::kInputUnit);
    return typed_line();
}

constexpr int kSignonWindow = 101;

}  // namespace

std::int32_t host_sign_on() {
    sx_kit().set_window_attr(0, static_cast<std::uint8_t>(sxscreen().attr(kText)));
    std::int32_t rows = 0;
    MXSIGNON(kSignonWindow, sxscreen().attr(kMenu), rows);
    return rows;
}

Services host_services(bool reduced) {
    Services s = standard_services();

    // The listing, the console and the keyboard are the run's units.
    RuntimeServices& h = s.runtime;
    h.write_record = [](std::int32_t unit, char cc, std::string_view text) {
        if (!console_on_screen(unit)) return write_listing_record(run_units(), unit, cc, text);
        screen_console_record(cc, text);
        // The tee copies what the console shows of the listing.
        if (unit == pcunits().listing_unit()) console_tee().copy(cc, text);
    };
    h.read_record = [](std::int32_t unit) -> std::optional<std::string> {
        if (keyboard_on_screen(unit)) return screen_read_line();
        return read_unit_line(run_units(), unit);
    };
    h.screen_write = [](std::string_view text) {
        screens_shown() ? screen_console_prompt(text) : write_console_prompt(run_units(), text);
    };
    h.keyboard_line = keyboard_line;
    h.wait_key = [] { screens_shown() ? static_cast<void>(sx_kit().wait_answer_key()) : wait_for_return(); };
    // The program body's set-up gives the random numbers their start.
    h.reset_seeds = start_ranseed;

    // The screen's pager, keys and headings, and the file banner before the
    // run, in an interactive run on a terminal; else the console's.
    ListingServices& sv = s.listing;
    const ListingServices console = sv;
    sv.pager = [console](std::int32_t unit) { return screens_shown() ? screen_pager(unit) : console.pager(unit); };
    sv.key_waiting = [console] { return screens_shown() ? screen_key_waiting() : console.key_waiting(); };
    sv.discard_keys = [console] { screens_shown() ? screen_discard_keys() : console.discard_keys(); };
    sv.show_heading = [console](std::string_view text) {
        screens_shown() ? screen_show_heading(text) : console.show_heading(text);
    };
    // A command typed at the prompt keeps its output in view until a key,
    // then the run's screen comes back.
    sv.run_command = [console](std::string_view command) {
        if (!screens_shown()) return console.run_command(command);
        kit::ScreenImage saved{};
        sx_kit().save(saved);
        run_typed_command(command, " Press any key to continue ... ", false, sxscreen().attr(kText), saved);
    };
    ConsoleServices& con = s.console;
    con.line = [lines = con.line](std::string_view text) {
        screens_shown() ? screen_console_record(' ', text) : lines(text);
    };
    con.file_banner = [lines = con.file_banner](std::string_view in, std::string_view out, std::string_view run) {
        screens_shown() ? show_file_banner(in, out, run) : lines(in, out, run);
    };

    // The instruction reader reads the keyboard in an interactive run
    // without an input file, and the editor's run file.
    InstructionServices& ih = s.instructions;
    ih.keyboard_input = [] { return QINTER() && run_units().file_name(units::kInputUnit).empty(); };
    ih.terminal = [] { return run_has_screen(); };
    ih.run_file = [] { return trimmed(pcstuff().Runfile); };
    ih.zolmle = ZOLMLE;
    // The editor edits the instructions of the host's program: NeW, Open
    // and the help's program choice leave the running program.
    s.editor.keep_program = true;

    // The problem driver's save-file input comes from the libraries above
    // it; its stacked variables are read from the GROUP or CATEG paragraph.
    PlinfoServices& ph = s.plinfo;
    ph.sfopen = open_input_data_set;
    ph.sfirpt = report_input_data_set;
    ph.stack_names = read_stack_names;
    // The SAVE paragraph's hold on the file it saves to, and its wait for
    // another program making it, are the save-file writer's.
    ph.save_hold = sf::hold_set_up;
    ph.save_maker_wait = sf::wait_for_maker;
    // The case listing reads the problem's labels and switches and the
    // group store's category names.
    s.case_listing.problem = case_listing_problem;
    s.case_listing.clear_news = clear_case_listing_news;
    s.case_listing.category_name = group_category_name;

    // The printer plots record their plots in the plot work files, and the
    // next problem's load keeps them in the run's plot file.
    hostplot::use_host_plots(s);
    // The plot viewer draws on the screen device, shown on the text screen's
    // terminal; hardcopy goes to the device plot file.
    s.graphics.devices = gkit::StandardDevices([](const kit::Raster& r) { sx_kit().show_raster(r); });

    // Whatever waits for the person (the prompt, a key, the pager's pause,
    // the plot offer) or hands the terminal to a command first writes out
    // the listing and the log: a look at the files meanwhile, from a
    // command or another window, finds everything shown so far. The editor
    // does the same as it starts (ZOLMLE).
    h.keyboard_line = [read = h.keyboard_line] {
        pc_flush_output();
        return read();
    };
    // A record of the input unit on the console is a line the person types
    // (an answer to a question); records of a file are not waited for.
    h.read_record = [read = h.read_record](std::int32_t unit) {
        if (unit == units::kInputUnit && run_units().file_name(unit).empty()) pc_flush_output();
        return read(unit);
    };
    h.wait_key = [wait = h.wait_key] {
        pc_flush_output();
        wait();
    };
    sv.pager = [pause = sv.pager](std::int32_t unit) {
        pc_flush_output();
        return pause(unit);
    };
    sv.run_command = [run = sv.run_command](std::string_view command) {
        pc_flush_output();
        run(command);
    };
    s.plot_files.offer_key = [offer = s.plot_files.offer_key] {
        pc_flush_output();
        return offer();
    };

    if (reduced) use_reduced_host(s);
    return s;
}

std::span<const std::string_view> host_hooks() {
    static constexpr std::string_view kHooks[] = {"runtime.screen_write",
                                                  "runtime.keyboard_line",
                                                  "runtime.wait_key",
                                                  "runtime.reset_seeds",
                                                  "case_listing.problem",
                                                  "case_listing.clear_news",
                                                  "case_listing.category_name",
                                                  "instructions.keyboard_input",
                                                  "instructions.terminal",
                                                  "instructions.zolmle",
                                                  "instructions.run_file",
                                                  "instructions.pxkeep",
                                                  "plinfo.pyinit",
                                                  "plinfo.sfopen",
                                                  "plinfo.sfirpt",
                                                  "plinfo.pltmsg",
                                                  "plinfo.stack_names",
                                                  "plinfo.save_hold",
                                                  "plinfo.save_maker_wait",
                                                  "plot_files.pyhead",
                                                  "plot_files.pydata",
                                                  "plot_files.pyhist",
                                                  "plot_files.pycount",
                                                  "plot_files.plot_count",
                                                  "plot_files.claim_added",
                                                  "plot_files.reopen_data",
                                                  "plot_files.show_plot",
                                                  "plot_files.close_matrix",
                                                  "plot_files.offer_key"};
    return kHooks;
}

void use_reduced_host(Services& s) {
    s.console.file_banner = [](std::string_view, std::string_view, std::string_view) {};
    s.listing.heading_line = false;
    s.listing.file_names_listed = false;
    s.pager.key_line = false;
    s.data_manager.reduced = true;
}

}  // namespace zolm::hosts
