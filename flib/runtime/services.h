// Seams between the listing, message and stop services and the parts of the
// package that own the state and devices they consult: the screen pager,
// the unit and file table, the problem's flags, the run's view settings,
// the keyboard and the clock. Each is a replaceable function object; the
// defaults suit tests and a plain batch run. install_listing_services()
// connects the run-time hooks to these services and to a unit table.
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
    // Skips the rest of the instructions of a unit-table kind (> 0) or of a
    // unit (< 0, negated) (FLSKIP). Default: nothing.
    std::function<void(std::int32_t kind)> flskip;
    // Closes every file of the unit table (FLCLSA). Default: nothing;
    // install_listing_services() closes every unit of its table.
    std::function<void()> close_all_units;

    // The problem's stop flag: the rest of the instructions is being skipped.
    std::function<bool()> stop_flag;
    // The problem's quiet flag: questions are not asked.
    std::function<bool()> quiet;
    // True while the current problem is a subproblem.
    std::function<bool()> subproblem;

    // VIEWMODE of the run's settings: 1 page pauses, 2 continuous, 3 the
    // listing to the file only. Default: a value kept here, starting at 2.
    std::function<std::int32_t()> viewmode;
    std::function<void(std::int32_t)> set_viewmode;
    // OUTFILE of the run's settings ("NUL" when there is none).
    std::function<std::string()> outfile;

    // Whether a key is waiting, and discarding waiting keys. Default: none.
    std::function<bool()> key_waiting;
    std::function<void()> discard_keys;
    // Shows a page heading on the screen row of the cursor, replacing what
    // stood there (output to the file only). Default: nothing.
    std::function<void(std::string_view text)> show_heading;

    // Starts the console tee into a file (appending); false when the file
    // cannot be opened. Stops it. Default: the run's ConsoleTee.
    std::function<bool(std::string_view file)> start_tee;
    std::function<void()> stop_tee;

    // The time of day in hundredths of a second since midnight.
    std::function<std::int32_t()> clock;
    // Runs a command the user typed; blank runs the command processor.
    std::function<void(std::string_view command)> run_command;
};

// The services of this program; reset_service_hooks() restores the defaults.
ServiceHooks& service_hooks();
void reset_service_hooks();

// Wires the run-time hooks to the services of this library: records go to
// the units of `table` (and, from the console unit, through the console
// tee), LINUP becomes the hooks' page service, prompts go to the console
// and lines are read from the units. Also makes close_all_units close every
// unit of `table`. The table must outlive the run.
void install_listing_services(units::Units& table);

}  // namespace zolm
