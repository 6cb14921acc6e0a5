#include "flib/runtime/run/stopit.h"

#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/wsdetail.h"
#include "flib/runtime/run/dump.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/tee.h"
#include "flib/runtime/run/trace.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

// The longest command the command processor is given.
constexpr std::size_t kMaxCommand = 77;

// Everything STOPIT writes before the files close. A stop raised inside it
// (a pager or a dump that fails) must not keep the files open.
void report(std::string_view name, std::int32_t code) {
    auto& u = pcunits();
    // A save under way when a signal or an error stops the run: the
    // listing says what became of its file before the run ends.
    if (code != 0 || kit::pending_signal() != 0) settle_unfinished_save(SaveStopLine::listing);
    LINUP(3, 0);
    listing_line("");
    listing_line(" PROGRAM TERMINATED");
    if (code != 0 && u.problem_count() > 0) {
        listing_line("");
        listing_line(std::string(" NUMBER OF INTEGER WORDS OF STORAGE USED IN PRECEDING ") +
                     (services().listing.subproblem() ? "SUB" : "   ") + "PROBLEM" + detail::I(u.high_water(), 8));
        u.page_lines() += 2;
        u.high_water() = 0;
        float seconds = 0;
        TIMET(seconds, 1);
        if (seconds > 0) {
            listing_line(" CPU TIME USED " + detail::F(seconds, 10, 3) + " SECONDS");
            u.page_lines() += 1;
        }
    }
    if (u.ndebug() > 2) {
        std::string routine(name.substr(0, 6));
        routine.resize(6, ' ');
        listing_line("");
        listing_line(" TERMINATION IN ROUTINE " + routine + " ERROR CODE " + detail::I(code, 11));
    }
    // The routine traceback has nothing to show in this system.
    if (code == 0) return;
    if (!QINTER()) {
        if (u.ndebug() > 3) DUMPA();
    } else if (u.ndebug() > 1) {
        std::int32_t reply = 0;
        INQUIR(reply, " *** WOULD YOU LIKE TO SEE A MEMORY DUMP?", 41, -1, 2);
        if (reply == 1) DUMPA();
    }
}

}  // namespace

void STOPIT(std::string_view name, std::int32_t code) {
    try {
        report(name, code);
    } catch (const StopRun&) {
        // Stopped again while reporting: close up all the same.
    }
    close_every_unit();
    console_tee().stop();
    throw StopRun(std::string(name), code);
}

void BSYSTM(std::string_view line, std::int32_t& done) {
    done = 0;
    if (line.empty() || line.front() != '!') return;
    done = 1;
    const std::string_view command = kit::trim_right(line.substr(1, 79));
    if (command.empty()) return;
    if (!QINTER()) {
        listing_line(" COMMANDS ARE NOT RUN IN A BATCH RUN.");
        return;
    }
    // A command cut short could do something other than what was typed.
    if (command.size() > kMaxCommand) {
        services().runtime.screen_write(" COMMAND LONGER THAN 77 CHARACTERS: NOT RUN.\n");
        return;
    }
    services().listing.run_command(command);
}

// Declared in hooks.h: the run-time core stops the run from anywhere.

}  // namespace zolm
