// The records of a SAVE written during the data step. A problem whose SAVE
// makes a new save file of exactly the cases the data step keeps (no KEEP,
// APPEND or MISSING lists, no COMPLETE, no grouping or further variables)
// gets its data records while the cases are read: made from the scratch
// file's records as the data step writes them (shown each write, not read
// back), and written on a thread of their own into a new file beside the
// save file, after room for the records that describe the data set. When
// the problem saves, the description is written as always and the file
// written ahead takes the place of the new file, so that the records are
// not copied after the data step and are mostly on the disk by then.
// Whatever does not fit (a description of another length, a write that
// failed, a disk running short of room, a problem that stopped) leaves the
// file written ahead unused: the save copies the scratch file as before.
#pragma once

#include <cstdint>

namespace zolm::sf {

// Before the data step's cases, with the number of values of a case, the
// scratch unit the cases go to and where their records start on it: the
// records are made from the scratch file's as the file is written (those
// it holds already read back from it), when the problem's SAVE is of that
// kind.
void save_ahead_begin(std::int32_t ntotal, std::int32_t scratch, std::int64_t from);
// After the cases, the scratch unit at their end; whole is false when the
// data step stopped early.
void save_ahead_end(bool whole);
// The save, once its description is written on unit and the cases are to
// follow: the records written ahead become the data set's (true, saved
// counts them), or nothing changes (false). The file written ahead is
// gone either way.
bool save_ahead_take(std::int32_t unit, std::int32_t values, std::int32_t& saved);
// Drops a file written ahead that no save took.
void save_ahead_drop();

}  // namespace zolm::sf
