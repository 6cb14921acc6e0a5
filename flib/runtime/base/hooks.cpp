/*
 * Sends records to units through the program's services and keeps, without repeats, the lines of
 * output that could not be written. It also holds the one settling action for a save that a stop
 * cuts short. Each record first checks whether the run has been told to end, so a signalled run
 * stops before writing anything more.
 */
#include "flib/runtime/base/hooks.h"

#include <algorithm>
#include <cstdio>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/base/status.h"

namespace zolm {

StopRun::StopRun(std::string routine, std::int32_t code)
    : std::runtime_error("run stopped in " + routine + " with code " + std::to_string(code)),
      routine_(std::move(routine)),
      code_(code) {}

void write_record(std::int32_t unit, char cc, std::string_view text) {
    // A run told to end (SIGTERM, a hang-up) stops before its next record,
    // as it stops at a key wait: a batch run has none.
    kit::end_if_signalled();
    services().runtime.write_record(unit, cc, text);
}

void write_line(std::int32_t unit, std::string_view line) {
    if (line.empty()) {
        write_record(unit, ' ', {});
    } else {
        // The line's first byte is the carriage-control character and the rest is the text. An
        // empty line goes out with a blank control character.
        write_record(unit, line.front(), line.substr(1));
    }
}

void listing_line(std::string_view line) { write_line(pcunits().listing_unit(), line); }

namespace {

std::vector<std::string>& lost_lines() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

static void reset_lost_output() { lost_lines().clear(); }
// Handing reset_lost_output to LibraryReset empties the kept lines whenever the library is reset.
const LibraryReset lost_output_joins{reset_lost_output};

void note_lost_output(std::string text) {
    auto& lines = lost_lines();
    // The search is linear, and a line equal to one already kept is dropped.
    if (std::find(lines.begin(), lines.end(), text) == lines.end()) lines.push_back(std::move(text));
}

const std::vector<std::string>& lost_output() { return lost_lines(); }

namespace {

// Stays null until the save-file writer sets it, and while null, settling does nothing.
void (*unfinished_save)(SaveStopLine) = nullptr;

}  // namespace

void set_unfinished_save(void (*settle)(SaveStopLine line)) { unfinished_save = settle; }

void settle_unfinished_save(SaveStopLine line) {
    if (unfinished_save) unfinished_save(line);
}

void note_write_failure(std::string_view name, int err) {
    note_lost_output(kit::system_message("Cannot write to", name.empty() ? "the console" : std::string(name), err));
}

}  // namespace zolm
