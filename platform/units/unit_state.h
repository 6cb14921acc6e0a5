// The state of one open unit, shared by the files that implement Units.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/files/workfile.h"
#include "platform/units/bytefile.h"
#include "platform/units/read_ahead.h"
#include "platform/units/units.h"

namespace zolm::units {

struct Unit {
    ByteFile file;
    OpenSpec spec;
    std::string name;
    bool console = false;  // unit 5 or 6 on the standard input or output
    bool readonly = false;
    int readonly_err = EBADF;  // what a write is refused with: why the file was opened read-only
    bool eof = false;          // positioned after the end of file
    bool last_write = false;   // the last transfer was a write
    bool line_open = false;    // carriage control: a line is written, its end is not
    bool in_record = false;    // a record is being written in pieces
    bool cut_line = false;     // reading stopped inside a line past the limit
    std::int64_t record_start = 0;
    std::uint64_t record_len = 0;
    int err = 0;          // errno of the last system failure
    std::string scratch;  // line being assembled for writing
    std::string line;     // line being read by a formatted read
    kit::WorkLock lock;   // the file's lock while the unit holds it (OpenSpec::lock_wait)
    // Lines read ahead (Units::start_read_ahead), and what the last line
    // given was prepared by (nullptr: read the ordinary way) with its
    // results.
    std::unique_ptr<ReadAhead> ahead;
    PreparedLine prepared;
    // Where an addition to the file starts, and the bytes it writes over
    // (Units::mark_addition); -1 when nothing is marked.
    std::int64_t addition_at = -1;
    std::vector<std::uint8_t> addition_over;
};

// Stops the unit's reading ahead, the unit left just after the last line
// it gave.
void stop_ahead(Unit& u);

int sys_fail(Unit& u, int err);
int settle(Unit& u);
int prepare_write(Unit& u);
int finish_open_record(Unit& u);

}  // namespace zolm::units
