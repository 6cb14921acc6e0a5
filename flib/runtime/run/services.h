// Seams between the listing, message and stop services and what lies
// outside the run-time library: the screen pager, the keyboard and the
// screen, the problem's flags and the user's command runner. Each is a
// replaceable function object; the defaults suit tests and a plain batch
// run. Below them, the run's listing device, console and keyboard over a
// unit table, which a program's set-up puts into the run-time hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zolm {

namespace units {
class Units;
}

struct ServiceHooks {
    // The screen pager at a page break with page pauses (PCPRTPAG): given a
    // free unit for reading the output back, answers 1 continue, 2 quit the
    // current problem, 3 stop pausing. Default: 1.
    std::function<std::int32_t(std::int32_t unit)> pager;

    // The problem's stop flag: the rest of the instructions is being skipped.
    std::function<bool()> stop_flag;
    // The problem's quiet flag: questions are not asked.
    std::function<bool()> quiet;
    // True while the current problem is a subproblem.
    std::function<bool()> subproblem;

    // Whether a key is waiting, and discarding waiting keys. Default: the
    // terminal's keyboard when the run has the screen open, else none.
    std::function<bool()> key_waiting;
    std::function<void()> discard_keys;
    // Shows a page heading on the screen row of the cursor, replacing what
    // stood there (output to the file only). Default: on the screen when the
    // run has it open, else nothing.
    std::function<void(std::string_view text)> show_heading;

    // Runs a command the user typed; blank runs the command processor.
    std::function<void(std::string_view command)> run_command;

    // Whether a page break writes the page heading line (page number,
    // program code, title); the reduced data-manager host writes none and
    // shows only the title while the listing goes to its file. Default: on.
    bool heading_line = true;
    // Whether the set-up names the instruction and output files at the head
    // of the listing; the reduced data-manager host does not. Default: on.
    bool file_names_listed = true;
};

// The services of this program; reset_library() restores the defaults.
ServiceHooks& service_hooks();

// One listing record to a unit of `table`; what the console shows of the
// listing is copied into the console tee.
void write_listing_record(units::Units& table, std::int32_t unit, char cc, std::string_view text);
// A prompt without a line end: a new console line of `table` that stays open
// for the answer, or straight to standard output when the console unit is a
// file. PC characters are shown as their glyphs.
void write_console_prompt(units::Units& table, std::string_view text);
// One line read from a unit of `table`; nullopt at its end or on an error.
std::optional<std::string> read_unit_line(units::Units& table, std::int32_t unit);

}  // namespace zolm
