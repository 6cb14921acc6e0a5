// The writer's output file: opened through the unit table (a SAVE ... NEW
// file as a new file beside the old one, renamed over it when the data set
// is complete), and records written with their first failure kept, so that
// a save that failed is never reported as complete.
#pragma once

#include <cstdint>
#include <string>

#include "flib/runtime/base/services.h"
#include "platform/kit/base/status.h"

namespace zolm::sf {

// Opens the output file of PROBLM word 8 (or the NEW file) as file type 5
// in the form (1 unformatted, 2 formatted) unless it is open. A new
// binary save file starts with the one-word records -1 and -2. False when
// it cannot be opened or started (the message is printed).
bool open_output(std::int32_t form);
// The run's hold on the save file it writes: taken when a data set is
// opened, kept until the data set is complete, so that two runs never write
// one save file at once. A run that finds the file held waits for it, and
// after kLockWaitSeconds gives up with a message naming the file and the
// process that holds it (false). A file whose lock cannot be made at all
// (a directory the run may not write) is written unlocked, as before.
inline constexpr int kLockWaitSeconds = 300;
bool hold_output(const std::string& file);
void release_output();
// The writer's answers to the SAVE paragraph (plinfo.save_hold and
// plinfo.save_maker_wait of the services record, set by the host).
bool hold_set_up(bool saves);
MadeElsewhere wait_for_maker(const std::string& file);
// The console's line at the end of the run for a data set not saved (the
// run then exits as a failure).
void note_unsaved(const std::string& name, const std::string& reason);
// Keeps the first failure of the data set being written.
void note_status(std::int32_t st);
// Marks where a data set added to an existing save file starts (its old
// end record): an addition that fails is taken back by finish_output.
void mark_addition(std::int32_t unit);
// Ends the output file after the data set: flushes it, closes it unless
// another file type shares it, and renames a NEW file over the old one. A
// data set added to an existing file (mark_addition) is synced to the disk
// first; one that failed, in its writes or its sync, is taken back, and
// the file is left as it was.
kit::Status finish_output(std::int32_t unit);
// The call that syncs an addition's bytes (fdatasync; nullptr sets it
// back), for a test that counts the syncs or makes one fail.
void set_data_sync(int (*sync)(int fd));
// The listing's message for a data set that could not be written (a NEW
// file, or an addition taken back: the file on disk is left as it was),
// with the file's name and the reason; the run then ends as a failure
// (note_lost_output).
void report_unwritten(const std::string& name, const std::string& reason);
// Whether the rest of the problem in hand is skipped (the person quit it at
// a prompt, or the error decision skipped it): its save is not written.
bool problem_skipped();
// Gives up the save of a skipped problem: a data set begun (begun true) is
// taken back (a new file beside the old one goes, an addition is cut off
// where it began), the file is closed and let go, and the listing says, as
// for a save that could not be finished, that nothing was written and the
// file on disk is left as it was.
void give_up_save(bool begun);

}  // namespace zolm::sf
