#include "flib/runtime/base/services.h"

#include <cstdio>
#include <string>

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
    h.screen_write = [](std::string_view) {};
    h.keyboard_line = []() -> std::optional<std::string> { return std::nullopt; };
    h.wait_key = [] {};
    h.reset_seeds = [] {};
    return h;
}

ListingServices standard_listing() {
    ListingServices s;
    s.pager = [](std::int32_t) { return std::int32_t{1}; };
    s.stop_flag = [] { return ctlerr().stop; };
    s.quiet = [] { return false; };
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
                                    (input == runfile ? std::string("(from Editor)") : std::string(input)));
            services().console.line("");
        }
        services().console.line("     ZOLM Program Output File:" +
                                (output == "NUL" ? std::string(" <none> ") : " " + std::string(output)));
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
    h.keyboard_input = [] { return false; };
    h.terminal = [] { return false; };
    h.run_command = [](std::string_view command) { services().listing.run_command(command); };
    h.zolmle = [](std::int32_t, std::int32_t) -> std::int32_t { return 0; };
    h.run_file = [] { return std::string(); };
    h.pxkeep = [] {};
    return h;
}

PlotFileServices standard_plot_files() {
    PlotFileServices h;
    h.pyhead = [](std::span<std::int32_t>, std::string_view, std::int32_t, std::string_view, std::int32_t) {};
    h.pydata = [](std::span<std::int32_t>, float, float, const std::array<char, 4>&, std::string_view, std::int32_t) {};
    h.pyhist = [](std::span<std::int32_t>, std::span<const std::int32_t>, float, float, std::int32_t) {};
    h.pycount = [](std::span<std::int32_t>, std::int32_t) {};
    h.plot_count = [] { return 0; };
    h.file_number = [](std::int32_t n) { return n; };
    h.reopen_data = [] {};
    h.show_plot = [](std::int32_t) {};
    h.close_matrix = [](std::span<std::int32_t>, std::int32_t, std::int32_t, std::int32_t) {};
    h.offer_key = [] { return services().runtime.keyboard_line(); };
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
    s.case_listing.problem = [] { return CaseListingProblem{}; };
    s.case_listing.clear_news = [] {};
    s.case_listing.category_name = [](std::int32_t, float) -> std::optional<Name8> { return std::nullopt; };
    s.codebook.stated_values = [] { return true; };
    s.instructions = standard_instructions();
    s.plinfo.pyinit = [](std::int32_t) { return PlotStart::failed; };
    s.plinfo.sfopen = [](bool) { return 0; };
    s.plinfo.sfirpt = [] {};
    s.plinfo.pltmsg = [] {};
    s.plinfo.stack_names = [] { return std::vector<Name8>{}; };
    s.plot_files = standard_plot_files();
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

void stop_run(std::string_view routine, std::int32_t code) {
    if (const auto& stop = services().runtime.stop) stop(routine, code);
    // The run's stop throws; without the run layer the stop is thrown here.
    throw StopRun(std::string(routine), code);
}

const LibraryReset services_joins{[] { services() = standard_services(); }};

}  // namespace zolm
