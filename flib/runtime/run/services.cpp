#include "flib/runtime/run/services.h"

#include <cstdio>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/stopit.h"
#include "flib/runtime/run/tee.h"
#include "platform/kit/cp437.h"
#include "platform/kit/process.h"
#include "platform/kit/screen.h"
#include "platform/units/units.h"

namespace zolm {

namespace {

ServiceHooks default_services() {
    ServiceHooks s;
    s.pager = [](std::int32_t) { return std::int32_t{1}; };
    s.stop_flag = [] { return false; };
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
    s.run_command = [](std::string_view command) {
        const bool screen = kit::screen_is_open();
        if (screen) kit::screen().suspend();
        kit::run_user_command(command);
        if (screen) kit::screen().resume();
    };
    return s;
}

// Text for the console: the PC characters other than plain ASCII shown as
// their glyphs.
std::string console_text(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 32 && c < 127) || c == '\n') {
            out += ch;
        } else {
            kit::cp437_append_utf8(c, out);
        }
    }
    return out;
}

}  // namespace

ServiceHooks& service_hooks() {
    static ServiceHooks hooks = default_services();
    return hooks;
}

static void reset_service_hooks() { service_hooks() = default_services(); }
const LibraryReset service_hooks_joins{reset_service_hooks};

void write_listing_record(units::Units& table, std::int32_t unit, char cc, std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line += cc;
    line += text;
    check_unit_write(table, unit, table.write_line(unit, line));
    // The tee copies what the console shows of the listing.
    if (unit == pcunits().listing_unit() && table.file_name(unit).empty()) console_tee().copy(cc, text);
}

void write_console_prompt(units::Units& table, std::string_view text) {
    const std::string shown = console_text(text);
    if (table.file_name(units::kConsoleUnit).empty()) {
        // A new console line that stays open for the answer.
        check_unit_write(table, units::kConsoleUnit, table.write_line(units::kConsoleUnit, " " + shown));
    } else {
        std::fwrite(shown.data(), 1, shown.size(), stdout);
        std::fflush(stdout);
    }
}

std::optional<std::string> read_unit_line(units::Units& table, std::int32_t unit) {
    std::string line;
    if (table.read_line(unit, line) != 0) return std::nullopt;
    return line;
}

}  // namespace zolm
