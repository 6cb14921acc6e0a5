/*
 * Reads instruction lines from a file or a scratch file, taking 4096-byte chunks into a pending
 * buffer and cutting it at each newline. The byte-order mark is dropped from the start, and a
 * carriage return is dropped from the end of each line. A line with no newline before the length
 * limit, or a failed read, ends the source with an error line. Lines from a file are turned from
 * UTF-8 into the PC set, while scratch lines are kept as they are. The single InstructionUnits
 * record is replaced by a fresh one on library reset.
 */
#include "flib/instructions/reader/source.h"

#include <array>
#include <cstddef>

#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/cp437.h"
#include "platform/units/units.h"

namespace zolm {

LineRead TextSource::next() {
    LineRead r;
    // Once the source has ended, every later call returns a default LineRead.
    if (ended_) return r;
    for (;;) {
        const auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            r.kind = LineRead::Kind::line;
            r.text = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            break;
        }
        if (pending_.size() > units::kMaxLine) {
            // No line end within the limit: stop rather than read on for ever.
            ended_ = true;
            pending_.clear();
            r.kind = LineRead::Kind::error;
            r.text = long_line_text(file().name());
            return r;
        }
        std::array<std::byte, 4096> chunk;
        const auto got = file().read(chunk);
        if (!got) {
            ended_ = true;
            r.kind = LineRead::Kind::error;
            r.text = file().error_text();
            return r;
        }
        // A read of zero bytes is the end of the file. Any last text left without a newline is
        // still returned as a line.
        if (*got == 0) {
            ended_ = true;
            if (pending_.empty()) return r;
            r.kind = LineRead::Kind::line;
            r.text = std::move(pending_);
            pending_.clear();
            break;
        }
        pending_.append(reinterpret_cast<const char*>(chunk.data()), *got);
        // The mark is looked for only once, as soon as at least 3 bytes are buffered.
        if (!started_ && pending_.size() >= 3) {
            started_ = true;
            if (pending_.compare(0, 3, "\xEF\xBB\xBF") == 0) pending_.erase(0, 3);
        }
    }
    // Removing the carriage return lets CRLF lines read the same as LF lines.
    if (!r.text.empty() && r.text.back() == '\r') r.text.pop_back();
    // A person's file (the editor's run file among them) is UTF-8 or PC-set
    // bytes; the expansion scratch file holds the PC set already.
    if (!from_scratch()) r.text = kit::utf8_to_pc(r.text);
    return r;
}

InstructionUnits& instruction_units() {
    static InstructionUnits u;
    return u;
}

static void reset_instruction_units() { instruction_units() = InstructionUnits{}; }
const LibraryReset instruction_units_joins{reset_instruction_units};

}  // namespace zolm
