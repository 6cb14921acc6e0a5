// The run-time core's records and stops: records go to a unit through the
// program's services (runtime.write_record), the orderly stop ends the run
// with StopRun, and output that could not be written is kept for the end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/base/services.h"

namespace zolm {

// Thrown by STOPIT at the end of the orderly stop: the run ends and nothing
// is returned to the caller.
class StopRun : public std::runtime_error {
public:
    StopRun(std::string routine, std::int32_t code);
    const std::string& routine() const { return routine_; }
    std::int32_t code() const { return code_; }
    // The process's exit code: 0 for an orderly end (code 0), 4 after an error.
    int exit_code() const { return code_ == 0 ? 0 : 4; }

private:
    std::string routine_;
    std::int32_t code_;
};

// Writes one record to a unit through the program's services.
void write_record(std::int32_t unit, char cc, std::string_view text);
// Writes a record given as a line of a plain output statement: its first
// character is the carriage-control character ("" is an empty line).
void write_line(std::int32_t unit, std::string_view line);
// The same to the listing unit (word 6 of PCUNITS).
void listing_line(std::string_view line);
// Ends the run through STOPIT; never returns.
[[noreturn]] void stop_run(std::string_view routine, std::int32_t code);

// Output the run could not write (the listing, the console tee, a save
// file), one line per failure saying what was lost and why; a line already
// kept is not kept again. The host shows them on the console at the end of
// the run and exits with code 4.
void note_lost_output(std::string text);
const std::vector<std::string>& lost_output();
// A save that a stop ends before its file is put in place: the save-file
// writer sets the settling action once; it takes back what was begun (a
// data set added in part) and writes the listing's line on what became of
// the file. STOPIT settles after a signal or an error, the line going as
// its own lines go; the run files' close settles after a signal (a way out
// without STOPIT, whose screen may be gone), the line going to the
// listing's file alone (also at ENDTEE, before the tee that copies the
// listing stops). Nothing happens when no save is under way.
enum class SaveStopLine { listing, listing_file };
void set_unfinished_save(void (*settle)(SaveStopLine line));
void settle_unfinished_save(SaveStopLine line);
// Keeps "Cannot write to NAME: reason" for a write or close that the
// system refused with errno err; an empty name is the console.
void note_write_failure(std::string_view name, int err);

}  // namespace zolm
