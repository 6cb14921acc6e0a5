// Seams between the listing, message and stop services and what lies
// outside the run-time library: the screen pager, the keyboard and the
// screen, the problem's flags and the user's command runner. Each is a
// replaceable function object; the defaults suit tests and a plain batch
// run. install_listing_services() connects the run-time hooks to these
// services and to a unit table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace units {
class Units;
}

namespace zolm {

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

    // Whether a key is waiting, and discarding waiting keys. Default: none.
    std::function<bool()> key_waiting;
    std::function<void()> discard_keys;
    // Shows a page heading on the screen row of the cursor, replacing what
    // stood there (output to the file only). Default: nothing.
    std::function<void(std::string_view text)> show_heading;

    // Runs a command the user typed; blank runs the command processor.
    std::function<void(std::string_view command)> run_command;
};

// The services of this program; reset_library() restores the defaults.
ServiceHooks& service_hooks();

// Wires the run-time hooks to the services of this library: records go to
// the units of `table` (and, from the console unit, through the console
// tee), LINUP becomes the hooks' page service, prompts go to the console
// and lines are read from the units. The table must outlive the run.
void install_listing_services(units::Units& table);

}  // namespace zolm
