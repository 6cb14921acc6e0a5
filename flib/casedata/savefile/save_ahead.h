// The records of a SAVE written during the data step. A problem whose SAVE
// makes a new save file of exactly the cases the data step keeps (no KEEP,
// APPEND or MISSING lists, no COMPLETE, no grouping or further variables)
// gets its data records as the cases are read: into a new file beside the
// save file, after room for the records that describe the data set. When
// the problem saves, the description is written as always and the file
// written ahead takes the place of the new file, so that the records are
// not copied from the scratch file and are mostly on the disk by then.
// Whatever does not fit (a description of another length, a write that
// failed, a disk running short of room, a problem that stopped) leaves the
// file written ahead unused: the save copies the scratch file as before.
#pragma once

#include <cstdint>
#include <span>

namespace zolm::sf {

// Before the data step's cases, with the number of values of a case: a
// file written ahead is begun when the problem's SAVE is of that kind.
void save_ahead_begin(std::int32_t ntotal);
// Each case kept on the scratch file (weight w >= 0), its values x.
void save_ahead_case(float w, std::span<const float> x);
// After the cases; whole is false when the data step stopped early.
void save_ahead_end(bool whole);
// The save, once its description is written on unit and the cases are to
// follow: the records written ahead become the data set's (true, saved
// counts them), or nothing changes (false). The file written ahead is
// gone either way.
bool save_ahead_take(std::int32_t unit, std::int32_t values, std::int32_t& saved);
// Drops a file written ahead that no save took.
void save_ahead_drop();

}  // namespace zolm::sf
