/*
 * Opens the run's input, listing and log files and installs the hooks that route output records.
 * Records for the console unit with no file name go to standard output, with the carriage control
 * turned into a form feed or a blank line, and are copied into the tee file while it is on. Other
 * units get the control character as the line's first character. has_terminal decides whether
 * screen clearing, pauses and key waits happen, and ZOLM_SCREEN set to headless turns them off.
 */
#include "flib/runtime/pcfiles.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "flib/runtime/hooks.h"
#include "flib/runtime/pcstuff.h"
#include "platform/kit/environ.h"
#include "platform/kit/files.h"
#include "platform/kit/names.h"

namespace zolm {

namespace {

struct Tee {
    kit::File file;
    bool on = false;
};

Tee& tee() {
    static Tee t;
    return t;
}

bool has_terminal() {
    auto screen = kit::get_env("ZOLM_SCREEN");
    if (screen && *screen == "headless") return false;
    // Both standard input and standard output must be terminals.
    return isatty(0) && isatty(1);
}

std::string local(std::string_view name) {
    auto dev = kit::device_name(name);
    if (dev.kind == kit::DeviceKind::null) return kit::null_device_path;
    auto l = kit::local_name(name);
    // An empty result means the name has no local form, and the open calls treat that as failure.
    return l ? *l : std::string{};
}

// Text to the console, copied into the tee while it runs.
void to_console(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    Tee& t = tee();
    // A failed write turns the tee off, so later output does not retry it; the file stays open
    // until pc_stop_tee.
    if (t.on && !t.file.write(text)) t.on = false;
}

std::string console_record(char cc, std::string_view text) {
    std::string out;
    // Any other code adds nothing before the text: for code '0' and text "AB" the record is
    // "\nAB\n".
    if (cc == '1') out += '\f';
    if (cc == '0') out += '\n';
    out.append(text);
    out += '\n';
    return out;
}

}  // namespace

void close_run_files() {
    reset_flunit();
    run_units().close(units::kInputUnit);
    run_units().close(units::kConsoleUnit);
    pc_stop_tee();
}

bool pc_open_input(std::string_view name) {
    std::string l = local(name);
    if (l.empty()) return false;
    units::OpenSpec spec;
    spec.file = l;
    spec.status = units::Status::Old;
    return run_units().open(units::kInputUnit, spec) == 0;
}

bool pc_open_listing(std::string_view name) {
    std::string l = local(name);
    if (l.empty()) return false;
    units::OpenSpec spec;
    spec.file = l;
    spec.status = units::Status::Old;
    spec.append = true;
    spec.carriage_control = true;
    // First tries to append to an existing listing; if that open fails, it opens again with status
    // Unknown and no appending.
    if (run_units().open(units::kConsoleUnit, spec) == 0) return true;
    spec.status = units::Status::Unknown;
    spec.append = false;
    return run_units().open(units::kConsoleUnit, spec) == 0;
}

bool pc_start_tee(std::string_view name) {
    // A tee that is still open is closed before the new file is created.
    pc_stop_tee();
    Tee& t = tee();
    if (!t.file.open(name, kit::Access::create)) return false;
    t.on = true;
    return true;
}

void pc_stop_tee() {
    Tee& t = tee();
    if (t.file.is_open()) t.file.close();
    t.on = false;
}

bool pc_tee_on() { return tee().on; }

std::int32_t pc_open_log(std::string_view name) {
    std::string n(name);
    std::int32_t unit = -1;
    // A failed open, or a negative unit, both give 0.
    if (!FLOPEN(n, 9, 2, unit) || unit < 0) return 0;
    return unit;
}

void pc_clear_screen() {
    if (has_terminal()) to_console("\x1b[2J\x1b[H");
}

void pc_brief_pause() {
    if (!has_terminal()) return;
    pollfd p{0, POLLIN, 0};
    // Waits at most one second, and reads one byte when a key arrives.
    if (poll(&p, 1, 1000) > 0) {
        char c;
        (void)!read(0, &c, 1);
    }
}

void install_run_hooks() {
    RuntimeHooks& h = runtime_hooks();
    h.write_record = [](std::int32_t unit, char cc, std::string_view text) {
        if (unit == units::kConsoleUnit && run_units().file_name(unit).empty()) {
            to_console(console_record(cc, text));
            return;
        }
        std::string line(1, cc);
        line.append(text);
        run_units().write_line(unit, line);
    };
    h.screen_write = [](std::string_view text) { to_console(text); };
    connect_unit_hooks();
    h.interactive = [] { return QINTER(); };
    h.wait_key = [] {
        if (!has_terminal()) return;
        int c;
        // Consumes input up to the end of the line or end of file.
        while ((c = std::getchar()) != EOF && c != '\n') {
        }
    };
}

}  // namespace zolm
