// A plot file written on a unit of the run: either a new file, written
// beside the target and renamed over it once complete (the old file is
// never deleted first), or a plot file kept open for appending, positioned
// at its end record, left as it was when a write fails so that the file
// stays readable.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "flib/instructions/paragraphs/plinfg.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

namespace zolm {

class PlotFileOutput {
public:
    // Creates the new file beside `name` and opens it on `unit`.
    kit::Status begin_new(int unit, std::string_view name);
    // Appends on `unit`, open on a plot file positioned at its end record
    // (or at the start of an empty file); `plots` are the plots already in
    // it. Fails when the unit cannot be positioned.
    kit::Status begin_append(int unit, std::int32_t plots);
    // Writes one record; false on a failed write.
    bool write(std::span<const std::uint8_t> record, bool open_marker);
    // Ends the writing. A new file is closed and renamed over the target
    // when `ok`, else dropped. An appended file is stepped back over the end
    // record just written; after a failure what was written is taken back
    // and the file left byte for byte as it was, stepped back over its end
    // record (a file whose addition could not be marked gets its end record
    // written again where it was). False when the file could not be
    // completed, with the system's reason when it gave one (a write, the
    // closing, the renaming over the target); without one the caller says
    // so in its own words.
    kit::Status finish(bool ok);

private:
    int unit_ = -1;
    bool append_ = false;
    std::int64_t start_ = 0;
    std::int32_t plots_ = 0;
    bool marked_ = false;  // the addition is marked on the unit
    int error_ = 0;        // the errno of the first failed write, 0 when none
    kit::SafeRewrite rewrite_;
};

}  // namespace zolm
