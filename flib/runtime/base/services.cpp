#include "flib/runtime/base/services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/processes/process.h"
#include "platform/kit/screen/screen.h"
#include "platform/units/units.h"

namespace zolm {

namespace {

RuntimeServices standard_runtime() {
    RuntimeServices h;
    h.write_record = [](std::int32_t, char cc, std::string_view text) {
        if (cc == '1') std::fputc('\f', stdout);
        // An empty record may carry no text at all (a null pointer).
        if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    };
    h.read_record = [](std::int32_t) -> std::optional<std::string> { return std::nullopt; };
    // The screen's prompt, typed lines and key wait and the program body's
    // seeds stand for the layers above: the program sets them.
    return h;
}

ListingServices standard_listing() {
    ListingServices s;
    s.pager = [](std::int32_t) { return std::int32_t{1}; };
    s.stop_flag = [] { return ctlerr().stop; };
    s.subproblem = [] { return false; };
    // The keyboard and the screen, when the run has the screen open; a run
    // without it (a batch run) never opens the terminal here.
    s.key_waiting = [] { return kit::screen_is_open() && kit::screen().key_waiting(); };
    s.discard_keys = [] {
        if (kit::screen_is_open()) kit::screen().discard_keys();
    };
    s.show_heading = [](std::string_view text) {
        if (!kit::screen_is_open()) return;
        auto& screen = kit::screen();
        const int row = screen.cursor_row();
        const std::uint8_t attr = screen.window(0) ? screen.window(0)->attr : std::uint8_t{7};
        screen.scroll(row, 0, row, kit::kCols - 1, 1, attr);
        screen.write_at(0, row, 0, text);
        screen.set_cursor(row, 0);
    };
    s.now = [] { return kit::now(); };
    s.run_command = [](std::string_view command) {
        const bool screen = kit::screen_is_open();
        if (screen) kit::screen().suspend();
        const kit::ChildResult r = kit::run_user_command(command);
        if (screen) kit::screen().resume();
        // A shell that could not start says why; a command that ran has
        // said what it had to say itself.
        if (r.how == kit::ChildResult::How::not_started && !r.message.empty()) services().console.line(" " + r.message);
    };
    return s;
}

ConsoleServices standard_console() {
    ConsoleServices h;
    // Until the run layer puts in its own (standard_run_services), the
    // console unit's records.
    h.line = [](std::string_view text) { write_record(units::kConsoleUnit, ' ', text); };
    h.file_banner = [](std::string_view input, std::string_view output, std::string_view runfile) {
        if (!input.empty()) {
            services().console.line("     ZOLM Program Input File : " +
                                    (input == runfile ? std::string("(from Editor)") : shown_name(input)));
            services().console.line("");
        }
        services().console.line("     ZOLM Program Output File:" +
                                (output == "NUL" ? std::string(" <none> ") : " " + shown_name(output)));
        services().console.line("");
        services().console.line("     ...");
    };
    return h;
}

InstructionServices standard_instructions() {
    InstructionServices h;
    // Until the run layer puts in its own (standard_run_services): go on,
    // and no lines.
    h.iuserr = [](std::int32_t) { return std::int32_t{1}; };
    h.read_line = [](std::int32_t) { return LineRead{}; };
    h.run_command = [](std::string_view command) { services().listing.run_command(command); };
    // Whether the keyboard is a terminal and its lines the input, the
    // editor road and the plot keeping are the program's: it sets them.
    return h;
}

std::vector<void (*)(Services&)>& standard_fills() {
    static std::vector<void (*)(Services&)> f;
    return f;
}

}  // namespace

StandardServices::StandardServices(void (*fill)(Services&)) { standard_fills().push_back(fill); }

Services standard_services() {
    Services s;
    s.runtime = standard_runtime();
    s.listing = standard_listing();
    s.console = standard_console();
    // The case listing's problem words, the problem driver's save-file
    // input and plot start, and the plot work files are the host's.
    s.codebook.stated_values = [] { return true; };
    s.instructions = standard_instructions();
    // After a command the pager ran, the run's settings name the current
    // directory (CWD), as the editor's DOS command leaves them.
    s.pager.set_cwd = [](const std::string& dir) {
        if (dir.empty()) return;
        put_text(pcstuff().CWD, dir.back() == '/' ? dir : dir + '/');
    };
    for (void (*fill)(Services&) : standard_fills()) fill(s);
    return s;
}

Services& services() {
    static Services s = standard_services();
    return s;
}

void install_services(Services s) { services() = std::move(s); }

void unset_hook(const char* name) {
    if (kit::screen_is_open()) kit::close_screen();
    std::fprintf(stderr, "ZOLM program error: the service %s is not set by this program.\n", name);
    std::fflush(stderr);
    std::exit(4);
}

namespace {

template <typename H>
HookEntry entry(const H& hook, std::string_view owner) {
    return {hook.name(), owner, static_cast<bool>(hook)};
}

}  // namespace

std::vector<HookEntry> higher_hooks(const Services& s) {
    const RuntimeServices& r = s.runtime;
    const InstructionServices& i = s.instructions;
    const PlinfoServices& p = s.plinfo;
    const PlotFileServices& f = s.plot_files;
    return {entry(r.screen_write, "screen"),
            entry(r.keyboard_line, "screen"),
            entry(r.wait_key, "screen"),
            entry(r.reset_seeds, "program"),
            entry(s.case_listing.problem, "host"),
            entry(s.case_listing.clear_news, "host"),
            entry(s.case_listing.category_name, "host"),
            entry(i.keyboard_input, "screen"),
            entry(i.terminal, "screen"),
            entry(i.zolmle, "program"),
            entry(i.run_file, "program"),
            entry(i.pxkeep, "host"),
            entry(p.pyinit, "host"),
            entry(p.sfopen, "host"),
            entry(p.sfirpt, "host"),
            entry(p.pltmsg, "host"),
            entry(p.stack_names, "host"),
            entry(p.save_hold, "host"),
            entry(p.save_maker_wait, "host"),
            entry(f.pyhead, "host"),
            entry(f.pydata, "host"),
            entry(f.pyhist, "host"),
            entry(f.pycount, "host"),
            entry(f.plot_count, "host"),
            entry(f.claim_added, "host"),
            entry(f.reopen_data, "host"),
            entry(f.show_plot, "host"),
            entry(f.close_matrix, "host"),
            entry(f.offer_key, "host")};
}

int check_hooks(const Services& s, std::string_view program, std::span<const std::string_view> reached) {
    const std::vector<HookEntry> all = higher_hooks(s);
    const auto needed = [&](std::string_view name) {
        return std::find(reached.begin(), reached.end(), name) != reached.end();
    };
    const char* asked = std::getenv("ZOLM_HOOK_TABLE");
    const bool table = asked != nullptr && *asked != '\0';
    if (table) {
        // The table a test reads: every hook of the layers above, whether
        // this program reaches it and whether its start-up set it.
        for (const HookEntry& h : all)
            std::printf("%-28s %-8s %-8s %s\n", std::string(h.name).c_str(), std::string(h.owner).c_str(),
                        needed(h.name) ? "reached" : "-", h.set ? "set" : "unset");
        std::fflush(stdout);
    }
    int unset = 0;
    for (const HookEntry& h : all) {
        if (!needed(h.name) || h.set) continue;
        std::fprintf(stderr, "ZOLM program error: %s does not set the service %s.\n", std::string(program).c_str(),
                     std::string(h.name).c_str());
        ++unset;
    }
    for (std::string_view name : reached)
        if (std::none_of(all.begin(), all.end(), [&](const HookEntry& h) { return h.name == name; })) {
            std::fprintf(stderr, "ZOLM program error: %s names an unknown service %s.\n", std::string(program).c_str(),
                         std::string(name).c_str());
            ++unset;
        }
    std::fflush(stderr);
    // Asked for the table, the program only runs its start-up check.
    if (table) std::exit(unset > 0 ? 4 : 0);
    return unset;
}

void stop_run(std::string_view routine, std::int32_t code) {
    if (const auto& stop = services().runtime.stop) stop(routine, code);
    // The run's stop throws; without the run layer the stop is thrown here.
    throw StopRun(std::string(routine), code);
}

const LibraryReset services_joins{[] { services() = standard_services(); }};

}  // namespace zolm
