#include "flib/runtime/run/pcfiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/services.h"
#include "flib/runtime/run/tee.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/screen/screen.h"
#include "platform/kit/screen/term.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

bool has_terminal() {
    auto screen = kit::get_env("ZOLM_SCREEN");
    if (screen && *screen == "headless") return false;
    // A terminal that cannot show a screen (TERM=dumb, unset or unknown)
    // gets the run as a file would: no screens, no sequences.
    return isatty(0) && isatty(1) && kit::terminal_type_message(std::getenv("TERM")).empty();
}

std::string local(std::string_view name) {
    auto dev = kit::device_name(name);
    if (dev.kind == kit::DeviceKind::null) return kit::null_device_path;
    auto l = kit::local_name(name);
    return l ? *l : std::string{};
}

kit::WorkLock& run_file_lock() {
    static kit::WorkLock lock;
    return lock;
}
// A run's hold on its run file ends with the run.
const LibraryReset run_file_lock_joins{[] { run_file_lock().release(); }};

}  // namespace

kit::Status pc_own_run_file(std::string_view name) {
    const auto path = kit::local_name(name);
    if (!path) return kit::Status::failure("cannot use a run file without a name");
    if (kit::Status st = run_file_lock().take(*path); !st) return st;
    // It may hold the only copy of text not yet saved: whatever writes it
    // (a copy of the input file, the editor) makes it for its owner alone.
    kit::work_file(*path);
    return kit::Status::success();
}

void close_run_files() {
    run_file_lock().release();
    // A save a signal cut short is taken back before its file is closed,
    // and the listing says so after the stop's line.
    if (kit::pending_signal() != 0) settle_unfinished_save(SaveStopLine::listing_file);
    // The units object itself stays: the listing services hold on to it.
    close_all_units();
    // Units 5 and 6 on the console stay as they are: a new console unit
    // would lose its place in an output redirected to a file.
    for (int unit = 0; unit <= units::kMaxUnit; ++unit) {
        const bool console =
            (unit == units::kInputUnit || unit == units::kConsoleUnit) && run_units().file_name(unit).empty();
        if (!console && run_units().is_open(unit)) close_unit_checked(run_units(), unit);
    }
    pc_stop_tee();
}

bool pc_open_input(std::string_view name) {
    std::string l = local(name);
    if (l.empty()) return false;
    units::OpenSpec spec;
    spec.file = l;
    spec.status = units::Status::Old;
    spec.action = units::Action::Read;
    return run_units().open(units::kInputUnit, spec) == 0;
}

bool pc_open_listing(std::string_view name) {
    std::string l = local(name);
    if (l.empty()) return false;
    units::OpenSpec spec;
    spec.file = l;
    // Made when it is not there, appended to when it is (also when another
    // run made it meanwhile): never written over from its start.
    spec.status = units::Status::Unknown;
    spec.action = units::Action::Write;
    spec.append = true;
    spec.carriage_control = true;
    // Another run appending its listing to the same file goes first; the
    // console says so at once.
    spec.lock_wait = units::kAppendLockWait;
    spec.on_wait = [](const std::string& line) { pc_say_at_once(line); };
    spec.holds = kit::FileKind::listing;
    if (run_units().open(units::kConsoleUnit, spec) != 0) return false;
    mark_listing_addition(run_units(), units::kConsoleUnit);
    return true;
}

void mark_listing_addition(units::Units& table, int unit) {
    // The old text is kept whole: an addition that cannot be written whole
    // (a full disk) is taken back when the unit closes. A new or emptied
    // file keeps what could be written.
    std::int64_t at = 0;
    if (table.position(unit, at) == units::IOS_OK && at > 0) table.mark_addition(unit);
}

void pc_say_at_once(std::string_view line) {
    services().console.line(line);
    run_units().end_line(units::kConsoleUnit);
}

bool pc_start_tee(std::string_view name) { return console_tee().start(name); }

void pc_stop_tee() { console_tee().stop(); }

void pc_flush_output() {
    console_tee().flush();
    units::Units& u = run_units();
    const std::int32_t listing = pcunits().listing_unit();
    if (!u.file_name(listing).empty()) check_unit_write(u, listing, u.flush(listing));
    const std::int32_t log = runlog().log_unit;
    if (log > 0 && u.is_open(log)) check_unit_write(u, log, u.flush(log));
}

bool pc_tee_on() { return console_tee().running(); }

std::int32_t pc_open_log(std::string_view name) {
    // The log is the run's own file: a link found under its name is
    // replaced by a new file (mode 0600) before the unit opens it, never
    // written through; an own log is kept and appended to.
    std::string n = kit::resolve_name(name).value_or(kit::local_name(name).value_or(std::string(name)));
    kit::File own;
    if (kit::open_work_file(n, own)) own.close();
    // Where the log cannot be made (a read-only directory, a full disk)
    // the unit's open fails too and names the file and the reason.
    std::int32_t unit = -1;
    if (!FLOPEN(n, 9, 2, unit) || unit < 0) return 0;
    return unit;
}

void pc_clear_screen() {
    // A run that shows its screens clears the screen it keeps.
    if (kit::screen_is_open()) {
        kit::Screen& screen = kit::screen();
        const std::uint8_t attr = screen.window(0) ? screen.window(0)->attr : std::uint8_t{7};
        screen.scroll(0, 0, kit::kRows - 1, kit::kCols - 1, kit::kRows, attr);
        screen.set_cursor(0, 0);
        return;
    }
    if (!has_terminal()) return;
    std::fputs("\x1b[2J\x1b[H", stdout);
    std::fflush(stdout);
}

bool run_has_terminal() { return has_terminal(); }

bool run_has_screen() {
    const auto screen = kit::get_env("ZOLM_SCREEN");
    return (screen && *screen == "headless") || has_terminal();
}

void wait_for_return() {
    if (!has_terminal()) return;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') {
    }
}

}  // namespace zolm
