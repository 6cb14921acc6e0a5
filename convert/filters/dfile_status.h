// The filter library at its edge with the rest of the converter: a call's
// 1/0 result as the kit's outcome, carrying the library's last error
// number and its text, and the notes of its last open or close as lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/filters/dfile_handle.h"
#include "platform/kit/base/status.h"

namespace zolm::filters {

// The outcome of a library call that gave result (1: success). A failure
// carries the last error number (kind) and its text: what went wrong and
// where, naming the file, or "Error: Code=[E%d]" when the library has no
// more to say (empty with no error number).
kit::ReadStatus DFileStatus(int result);

// Opens the file for reading (DFileOpenRead; code null or empty:
// detected): the handle, or why there is none. stop, when given, is asked
// while the file is read (DFileOpenReadStoppable).
kit::Result<DFileHandle*> DFileOpenReading(const std::string& name, const char* code = nullptr,
                                           DFileStopAsked stop = {});

// The notes of the last open or close (DFileGetNotes), one per line.
std::vector<std::string> DFileNoteLines();

// The columns of the file a handle was opened on: its dimensions' columns,
// or, where the reader left the cells or fields of columns past the
// kMaxColumns a handle holds out, the columns the file has.
std::uint32_t DFileFileColumns(const DFileHandle* h);

}  // namespace zolm::filters
